import { describe, expect, it } from 'vitest';
import { type Snippet, insertAt, parseSnippets, putSnippet, removeSnippet } from '../src/workspace/snippets';

const snippet = (id: string, title = `Title ${id}`, text = `Text ${id}`): Snippet => ({ id, title, text });

describe('snippet editing', () => {
  it.each([
    ['a blank title', snippet('a', '  \n'), 'Give the snippet a title.'],
    ['a title of 101 code units', snippet('a', 'é'.repeat(99) + '😀'), 'Use a title of 100 characters or fewer.'],
    ['a blank text', snippet('a', 'T', '\t '), 'Write the snippet text.'],
    ['a text of 20,001 code units', snippet('a', 'T', 'x'.repeat(20_001)), 'Use a snippet text of 20,000 characters or fewer.'],
    ['an empty id', snippet(''), 'This snippet has no valid identity.'],
  ])('refuses %s', (_name, bad, error) => {
    const list = [snippet('keep')];
    expect(putSnippet(list, bad)).toEqual({ ok: false, error });
  });

  it('keeps the values untrimmed and a 100-unit title', () => {
    const fine = snippet('a', ' ' + 't'.repeat(99), '  body  ');
    expect(putSnippet([], fine)).toEqual({ ok: true, snippets: [fine] });
  });

  it('replaces an edited snippet in place and appends a new one', () => {
    const list = [snippet('a'), snippet('b'), snippet('c')];
    const edited = putSnippet(list, snippet('b', 'New title'));
    expect(edited.ok && edited.snippets.map((s) => s.title)).toEqual(['Title a', 'New title', 'Title c']);
    const added = putSnippet(list, snippet('d'));
    expect(added.ok && added.snippets.map((s) => s.id)).toEqual(['a', 'b', 'c', 'd']);
    expect(removeSnippet(list, 'b').map((s) => s.id)).toEqual(['a', 'c']);
  });

  it('refuses a 101st snippet but still allows editing the 100th list', () => {
    const full = Array.from({ length: 100 }, (_, i) => snippet(String(i)));
    expect(putSnippet(full, snippet('new'))).toEqual({ ok: false, error: 'You can keep up to 100 snippets. Delete one first.' });
    expect(putSnippet(full, snippet('5', 'Renamed')).ok).toBe(true);
  });

  it('reads only well-formed records from a reply', () => {
    expect(parseSnippets([snippet('a'), { id: 1, title: 't', text: 'x' }, null, 'x'])).toEqual([snippet('a')]);
    expect(parseSnippets(undefined)).toEqual([]);
  });

  it('inserts at the caret, replacing the selection', () => {
    expect(insertAt('Hello world', 6, 11, 'there')).toEqual({ text: 'Hello there', caret: 11 });
    expect(insertAt('ab', 9, 9, '!')).toEqual({ text: 'ab!', caret: 3 });
  });
});
