import { countCharacters, isBlank } from './text';

export interface Snippet {
  id: string;
  title: string;
  text: string;
}

export const snippetLimits = { count: 100, title: 100, text: 20_000, id: 100 };

export function parseSnippets(value: unknown): Snippet[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (item): item is Snippet =>
      typeof item === 'object' &&
      item !== null &&
      typeof item.id === 'string' &&
      typeof item.title === 'string' &&
      typeof item.text === 'string',
  );
}

// The same rules the application applies on save, worded for the editor.
export function snippetProblem(snippet: Snippet): string | null {
  if (snippet.id === '' || countCharacters(snippet.id) > snippetLimits.id) return 'This snippet has no valid identity.';
  if (isBlank(snippet.title)) return 'Give the snippet a title.';
  if (snippet.title.length > snippetLimits.title) return 'Use a title of 100 characters or fewer.';
  if (isBlank(snippet.text)) return 'Write the snippet text.';
  if (snippet.text.length > snippetLimits.text) return 'Use a snippet text of 20,000 characters or fewer.';
  return null;
}

export type SnippetEdit = { ok: true; snippets: Snippet[] } | { ok: false; error: string };

// Adds the snippet, or replaces the one with the same id in place.
export function putSnippet(list: readonly Snippet[], snippet: Snippet): SnippetEdit {
  const problem = snippetProblem(snippet);
  if (problem) return { ok: false, error: problem };
  const index = list.findIndex((item) => item.id === snippet.id);
  if (index >= 0) return { ok: true, snippets: list.map((item, i) => (i === index ? snippet : item)) };
  if (list.length >= snippetLimits.count) return { ok: false, error: 'You can keep up to 100 snippets. Delete one first.' };
  return { ok: true, snippets: [...list, snippet] };
}

export function removeSnippet(list: readonly Snippet[], id: string): Snippet[] {
  return list.filter((item) => item.id !== id);
}

// crypto.randomUUID needs a secure context, which a page loaded from a string is not.
export function newSnippetId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Puts text at the caret of a draft, replacing the selection.
export function insertAt(draft: string, start: number, end: number, text: string): { text: string; caret: number } {
  const from = Math.max(0, Math.min(start, draft.length));
  const to = Math.max(from, Math.min(end, draft.length));
  return { text: draft.slice(0, from) + text + draft.slice(to), caret: from + text.length };
}
