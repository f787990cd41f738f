import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Bridge } from './bridge';
import { type HistoryState, excerpt, filterHistory, historyLimits, moveSelection, parseHistory } from './clipboard_history';
import { Notice, Section } from './ui';

const rowsDrawn = 100;
const rowsAhead = 50;

interface Props {
  bridge: Bridge;
  active: boolean;
  // Moves on whenever the application's history changes.
  revision: number;
  onDraft: (text: string) => void;
}

export function ClipboardHistoryView({ bridge, active, revision, onDraft }: Props) {
  const [history, setHistory] = useState<HistoryState | null>(null);
  const [query, setQuery] = useState('');
  // The selection follows its entry when the list changes (a pin moves it up).
  const [selectedID, setSelectedID] = useState<string | null>(null);
  const [status, setStatus] = useState<{ error?: string; message?: string }>({});
  const search = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);
  // One read at a time; changes during a read are picked up by one more.
  const reading = useRef(false);
  const readAgain = useRef(false);

  const refresh = () => {
    if (reading.current) {
      readAgain.current = true;
      return;
    }
    reading.current = true;
    void bridge.send('clipboard.history.read').then((reply) => {
      reading.current = false;
      if (reply.ok) setHistory(parseHistory(reply));
      else setStatus({ error: reply.error });
      if (readAgain.current) {
        readAgain.current = false;
        refresh();
      }
    });
  };

  useEffect(() => {
    if (active) refresh();
  }, [active, revision]);

  useEffect(() => {
    if (active) search.current?.focus();
  }, [active]);

  const shown = useMemo(() => filterHistory(history?.entries ?? [], query), [history, query]);
  const index = Math.max(0, shown.findIndex((entry) => entry.id === selectedID));
  const current = shown[index] ?? null;
  // Drawing every row of a long history costs more than a frame: the rows past the selection's
  // neighbourhood wait until the selection comes near them or the query narrows the list.
  const drawn = shown.slice(0, Math.max(rowsDrawn, index + rowsAhead));

  useEffect(() => {
    list.current?.querySelector('[aria-selected="true"]')?.scrollIntoView?.({ block: 'nearest' });
  }, [current?.id]);

  const act = async (action: string, value: Record<string, unknown> | undefined, message?: string) => {
    const reply = await bridge.send(action, value);
    setStatus(reply.ok ? { message } : { error: reply.error });
    refresh();
  };

  const copy = (id: string) => act('clipboard.history.copy', { id }, 'Copied to the clipboard.');
  const pin = (id: string, pinned: boolean) => act('clipboard.history.pin', { id, pinned });
  const remove = (id: string) => {
    const at = shown.findIndex((entry) => entry.id === id);
    setSelectedID((shown[at + 1] ?? shown[at - 1])?.id ?? null);
    return act('clipboard.history.remove', { id });
  };

  const saveSettings = async (change: Partial<Pick<HistoryState, 'paused' | 'sessionOnly' | 'limit'>>) => {
    if (!history) return;
    const next = { paused: history.paused, sessionOnly: history.sessionOnly, limit: history.limit, ...change };
    const reply = await bridge.send('clipboard.history.settings', next);
    if (!reply.ok) return setStatus({ error: reply.error });
    setHistory(parseHistory(reply));
    setStatus({});
  };

  const onKey = (event: KeyboardEvent) => {
    const field = event.currentTarget as HTMLInputElement;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setSelectedID(shown[moveSelection(index, event.key === 'ArrowDown' ? 1 : -1, shown.length)]?.id ?? null);
    } else if (event.key === 'Enter' && current) {
      event.preventDefault();
      void copy(current.id);
    } else if (event.key === 'Delete' && current && field.selectionStart === field.value.length) {
      // At the end of the query Delete has nothing to delete there: it removes the selected entry.
      event.preventDefault();
      void remove(current.id);
    } else if (event.key.toLowerCase() === 'p' && event.ctrlKey && current) {
      event.preventDefault();
      void pin(current.id, !current.pinned);
    }
  };

  const empty = history?.entries.length === 0;

  return (
    <Section
      title="History"
      actions={
        <>
          <label class="check">
            <input
              type="checkbox"
              role="switch"
              checked={history?.paused ?? false}
              disabled={!history}
              onChange={(event) => void saveSettings({ paused: (event.target as HTMLInputElement).checked })}
            />
            <span>Pause recording</span>
          </label>
          <button type="button" onClick={() => void act('clipboard.history.clear', undefined)} disabled={!history || empty}>
            Clear history
          </button>
        </>
      }
    >
      <input
        ref={search}
        data-first-input
        type="text"
        class="history-search"
        aria-label="Search clipboard history"
        placeholder="Search copied text"
        value={query}
        onInput={(event) => {
          setQuery((event.target as HTMLInputElement).value);
          setSelectedID(null);
        }}
        onKeyDown={onKey}
      />
      <p class="hint">↑↓ Select · ↵ Copy · Ctrl+P Pin · Delete Remove</p>
      <Notice error={history?.notice || null} />
      <Notice error={status.error} message={status.message} />
      {empty ? <p class="empty">Texts you copy while Quorvel runs appear here.</p> : null}
      {history && !empty && shown.length === 0 ? <p class="empty">No copied text matches.</p> : null}
      <ul class="list history" role="listbox" aria-label="Clipboard history" ref={list}>
        {drawn.map((entry) => {
          const isCurrent = entry === current;
          return (
            <li
              key={entry.id}
              role="option"
              aria-selected={isCurrent}
              aria-label={(entry.kind === 'image' ? 'Copied image' : excerpt(entry.text, 100)) + (entry.pinned ? ', pinned' : '')}
              class={isCurrent ? 'list-item selected' : 'list-item'}
              onClick={() => setSelectedID(entry.id)}
              onDblClick={() => void copy(entry.id)}
            >
              {entry.kind === 'image' ? (
                <img class="clip-thumb" src={entry.image} alt="Copied image" />
              ) : (
                <span class="excerpt">{excerpt(entry.text)}</span>
              )}
              {entry.pinned ? <span class="badge">Pinned</span> : null}
              {isCurrent ? (
                <div class="row tight">
                  <button type="button" onClick={() => void copy(entry.id)}>Copy</button>
                  <button type="button" onClick={() => void pin(entry.id, !entry.pinned)}>{entry.pinned ? 'Unpin' : 'Pin'}</button>
                  {entry.kind === 'text' ? <button type="button" onClick={() => onDraft(entry.text)}>Draft</button> : null}
                  <button type="button" class="quiet" onClick={() => void remove(entry.id)}>Delete</button>
                </div>
              ) : null}
            </li>
          );
        })}
      </ul>
      {drawn.length < shown.length ? <p class="hint">{shown.length - drawn.length} more — type to narrow the list.</p> : null}
      <div class="row">
        <label class="field inline">
          <span>Keep at most</span>
          <select
            aria-label="Entries kept"
            value={String(history?.limit ?? 500)}
            disabled={!history}
            onChange={(event) => void saveSettings({ limit: Number((event.target as HTMLSelectElement).value) })}
          >
            {historyLimits.map((limit) => (
              <option key={limit} value={String(limit)}>{limit}</option>
            ))}
          </select>
        </label>
        <label class="check">
          <input
            type="checkbox"
            checked={history?.sessionOnly ?? false}
            disabled={!history}
            onChange={(event) => void saveSettings({ sessionOnly: (event.target as HTMLInputElement).checked })}
          />
          <span>Keep for this session only</span>
        </label>
      </div>
    </Section>
  );
}
