import { Component } from 'preact';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Bridge } from './bridge';
import { type HistoryEntry, type HistoryState, excerpt, filterHistory, historyLimits, moveSelection, parseHistory } from './clipboard_history';
import { Notice, Section } from './ui';

// A keystroke redraws at most this many rows, a few screens' worth; scrolling near the end of the list,
// or the selection nearing it, draws more.
const rowsDrawn = 40;
const rowsAhead = 20;
// How close to the list's end (in pixels) scrolling draws the next rows.
const scrollMargin = 200;

interface RowProps {
  entry: HistoryEntry;
  selected: boolean;
  onSelect: (id: string) => void;
  onCopy: (id: string) => void;
  onPin: (id: string, pinned: boolean) => void;
  onDraft: (text: string) => void;
  onRemove: (id: string) => void;
}

// An entry's contents never change under its id: a row is drawn again only when its pin or selection
// does, not for every keystroke or history read. Its handlers are read from the latest props.
class HistoryRow extends Component<RowProps> {
  shouldComponentUpdate(next: RowProps) {
    const { entry, selected } = this.props;
    return next.entry.id !== entry.id || next.entry.pinned !== entry.pinned || next.selected !== selected;
  }

  render() {
    const { entry, selected } = this.props;
    const text = entry.kind === 'text';
    return (
      <li
        role="option"
        aria-selected={selected}
        aria-label={(text ? excerpt(entry.text, 100) : 'Copied image') + (entry.pinned ? ', pinned' : '')}
        class={selected ? 'list-item selected' : 'list-item'}
        onClick={() => this.props.onSelect(entry.id)}
        onDblClick={() => this.props.onCopy(entry.id)}
      >
        {text ? (
          <span class="excerpt">{excerpt(entry.text)}</span>
        ) : (
          <img class="clip-thumb" src={entry.image} alt="Copied image" />
        )}
        {entry.pinned ? <span class="badge">Pinned</span> : null}
        {selected ? (
          <div class="row tight">
            <button type="button" onClick={() => this.props.onCopy(entry.id)}>Copy</button>
            <button type="button" onClick={() => this.props.onPin(entry.id, !entry.pinned)}>{entry.pinned ? 'Unpin' : 'Pin'}</button>
            {text ? <button type="button" onClick={() => this.props.onDraft(entry.text)}>Draft</button> : null}
            <button type="button" class="quiet" onClick={() => this.props.onRemove(entry.id)}>Delete</button>
          </div>
        ) : null}
      </li>
    );
  }
}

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
  // Rows drawn beyond the first ones because the list was scrolled near its end: another batch each time.
  const [scrolledRows, setScrolledRows] = useState(0);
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
  // neighbourhood wait until the list is scrolled or the selection comes near them, or the query
  // narrows the list.
  const drawn = shown.slice(0, Math.max(rowsDrawn + scrolledRows, index + rowsAhead));
  const onScroll = () => {
    const box = list.current;
    if (box && drawn.length < shown.length && box.scrollTop + box.clientHeight >= box.scrollHeight - scrollMargin) {
      setScrolledRows(drawn.length);
    }
  };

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
          setScrolledRows(0);
        }}
        onKeyDown={onKey}
      />
      <p class="hint">↑↓ Select · ↵ Copy · Ctrl+P Pin · Delete Remove</p>
      {history && !history.background ? (
        <p class="hint">This desktop shows copies only to the window in front: texts are recorded while a Quorvel window has the focus.</p>
      ) : null}
      <Notice error={history?.notice || null} />
      <Notice error={status.error} message={status.message} />
      {empty ? <p class="empty">Texts you copy while Quorvel runs appear here.</p> : null}
      {history && !empty && shown.length === 0 ? <p class="empty">No copied text matches.</p> : null}
      <ul class="list history" role="listbox" aria-label="Clipboard history" ref={list} onScroll={onScroll}>
        {drawn.map((entry) => (
          <HistoryRow
            key={entry.id}
            entry={entry}
            selected={entry === current}
            onSelect={setSelectedID}
            onCopy={copy}
            onPin={pin}
            onDraft={onDraft}
            onRemove={remove}
          />
        ))}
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
