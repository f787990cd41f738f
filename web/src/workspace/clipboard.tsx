import { useEffect, useRef, useState } from 'preact/hooks';
import type { Bridge } from './bridge';
import { composeMessage } from './conversation';
import { ClipboardHistoryView } from './clipboard_history_view';
import { type Snippet, insertAt, newSnippetId, parseSnippets, putSnippet, removeSnippet } from './snippets';
import { Notice, PageHeader, Section } from './ui';

interface Props {
  bridge: Bridge;
  active: boolean;
  incoming: { draft: string; serial: number } | null;
  // Moves on whenever the application's clipboard history changes.
  historyRevision: number;
}

type Editing = { snippet: Snippet; isNew: boolean } | null;

export function ClipboardPage({ bridge, active, incoming, historyRevision }: Props) {
  const [draft, setDraft] = useState('');
  const [draftStatus, setDraftStatus] = useState<{ error?: string; message?: string }>({});
  const [translation, setTranslation] = useState<string | null>(null);
  const [translating, setTranslating] = useState(false);
  const [snippets, setSnippets] = useState<Snippet[]>([]);
  const [snippetError, setSnippetError] = useState<string | null>(null);
  const [editing, setEditing] = useState<Editing>(null);
  const draftBox = useRef<HTMLTextAreaElement>(null);

  const write = async (text: string, done: (error?: string) => void) => {
    const reply = await bridge.send('clipboard.write', { text });
    done(reply.ok ? undefined : reply.error);
  };

  useEffect(() => {
    void bridge.send('snippets.read').then((reply) => {
      if (reply.ok) setSnippets(parseSnippets(reply.snippets));
      else setSnippetError(reply.error);
    });
  }, [bridge]);

  useEffect(() => {
    if (!incoming) return;
    setDraft(incoming.draft);
    setTranslation(null);
    setDraftStatus({});
    draftBox.current?.focus();
  }, [incoming]);

  const copyDraft = () =>
    write(draft, (error) => setDraftStatus(error ? { error } : { message: 'Copied to the clipboard.' }));

  const translate = async () => {
    setTranslating(true);
    setDraftStatus({});
    const reply = await bridge.send('chat', { messages: [{ role: 'user', content: composeMessage('translate', draft) }] });
    setTranslating(false);
    if (!reply.ok) return setDraftStatus({ error: reply.error });
    setTranslation(typeof reply.text === 'string' ? reply.text : '');
  };

  const saveSnippets = async (list: Snippet[]) => {
    const reply = await bridge.send('snippets.save', { snippets: list });
    if (!reply.ok) {
      setSnippetError(reply.error);
      return false;
    }
    setSnippets(parseSnippets(reply.snippets));
    setSnippetError(null);
    return true;
  };

  const commitEdit = async () => {
    if (!editing) return;
    const edit = putSnippet(snippets, editing.snippet);
    if (!edit.ok) return setSnippetError(edit.error);
    if (await saveSnippets(edit.snippets)) setEditing(null);
  };

  const insertSnippet = (text: string) => {
    const box = draftBox.current;
    const result = insertAt(draft, box?.selectionStart ?? draft.length, box?.selectionEnd ?? draft.length, text);
    setDraft(result.text);
    requestAnimationFrame(() => {
      box?.focus();
      box?.setSelectionRange(result.caret, result.caret);
    });
  };

  const startNew = () => {
    setSnippetError(null);
    setEditing({ snippet: { id: newSnippetId(), title: '', text: draft }, isNew: true });
  };

  return (
    <div class="page">
      <PageHeader title="Clipboard" />
      <ClipboardHistoryView bridge={bridge} active={active} revision={historyRevision} onDraft={(text) => setDraft(text)} />

      <Section title="Draft">
        <textarea
          ref={draftBox}
          aria-label="Draft"
          rows={6}
          placeholder="Write or paste text, then copy or translate it"
          value={draft}
          onInput={(event) => setDraft((event.target as HTMLTextAreaElement).value)}
        />
        <div class="row">
          <button type="button" class="primary" onClick={copyDraft} disabled={draft === ''}>Copy draft</button>
          <button type="button" onClick={translate} disabled={translating || draft.trim() === ''}>
            {translating ? 'Translating…' : 'Translate'}
          </button>
          <button type="button" onClick={startNew} disabled={draft.trim() === ''}>Save as snippet</button>
        </div>
        <Notice error={draftStatus.error} message={draftStatus.message} />
        {translation !== null ? (
          <div class="result">
            <h3>Translation</h3>
            <pre class="clip" aria-label="Translation">{translation}</pre>
            <div class="row">
              <button type="button" onClick={() => write(translation, (error) => setDraftStatus(error ? { error } : { message: 'Translation copied.' }))}>
                Copy translation
              </button>
              <button type="button" class="quiet" onClick={() => setDraft(translation)}>Use as draft</button>
            </div>
          </div>
        ) : null}
      </Section>

      <Section title="Snippets" actions={<button type="button" onClick={startNew}>New snippet</button>}>
        <Notice error={snippetError} />
        {editing ? (
          <form
            class="snippet-editor"
            aria-label={editing.isNew ? 'New snippet' : 'Edit snippet'}
            onSubmit={(event) => {
              event.preventDefault();
              void commitEdit();
            }}
          >
            <input
              aria-label="Snippet title"
              placeholder="Title"
              value={editing.snippet.title}
              onInput={(event) => setEditing({ ...editing, snippet: { ...editing.snippet, title: (event.target as HTMLInputElement).value } })}
            />
            <textarea
              aria-label="Snippet text"
              rows={4}
              value={editing.snippet.text}
              onInput={(event) => setEditing({ ...editing, snippet: { ...editing.snippet, text: (event.target as HTMLTextAreaElement).value } })}
            />
            <div class="row">
              <button type="submit" class="primary">Save snippet</button>
              <button type="button" class="quiet" onClick={() => setEditing(null)}>Cancel</button>
            </div>
          </form>
        ) : null}
        {snippets.length === 0 && !editing ? <p class="empty">No snippets yet.</p> : null}
        <ul class="list">
          {snippets.map((snippet) => (
            <li key={snippet.id} class="list-item">
              <div class="list-text">
                <strong>{snippet.title}</strong>
                <span class="excerpt">{snippet.text}</span>
              </div>
              <div class="row tight">
                <button type="button" aria-label={`Insert ${snippet.title}`} onClick={() => insertSnippet(snippet.text)}>Insert</button>
                <button type="button" aria-label={`Copy ${snippet.title}`} onClick={() => write(snippet.text, (error) => setSnippetError(error ?? null))}>Copy</button>
                <button type="button" aria-label={`Edit ${snippet.title}`} onClick={() => setEditing({ snippet, isNew: false })}>Edit</button>
                <button type="button" class="quiet" aria-label={`Delete ${snippet.title}`} onClick={() => saveSnippets(removeSnippet(snippets, snippet.id))}>Delete</button>
              </div>
            </li>
          ))}
        </ul>
      </Section>

    </div>
  );
}
