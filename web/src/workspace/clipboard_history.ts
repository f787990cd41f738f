// The clipboard history as the application keeps it: newest first after the pinned entries.
export interface HistoryEntry {
  id: string;
  kind: 'text' | 'image';
  text: string;
  // The text folded by the application as the launcher folds it; empty for images.
  key: string;
  // A data URL of the PNG, for images.
  image: string;
  pinned: boolean;
}

export interface HistoryState {
  entries: HistoryEntry[];
  paused: boolean;
  sessionOnly: boolean;
  limit: number;
  notice: string;
  // False where the desktop shows copies only to the focused window.
  background: boolean;
}

export const historyLimits = [50, 100, 200, 500] as const;

const str = (value: unknown) => (typeof value === 'string' ? value : '');

export function parseHistory(reply: Record<string, unknown>): HistoryState {
  const entries: HistoryEntry[] = [];
  for (const raw of Array.isArray(reply.entries) ? reply.entries : []) {
    if (typeof raw !== 'object' || raw === null) continue;
    const record = raw as Record<string, unknown>;
    if (typeof record.id !== 'string' || (record.kind !== 'text' && record.kind !== 'image')) continue;
    entries.push({
      id: record.id,
      kind: record.kind,
      text: str(record.text),
      key: str(record.key),
      image: str(record.image),
      pinned: record.pinned === true,
    });
  }
  return {
    entries,
    paused: reply.paused === true,
    sessionOnly: reply.sessionOnly === true,
    limit: typeof reply.limit === 'number' ? reply.limit : 500,
    notice: str(reply.notice),
    background: reply.background !== false,
  };
}

// The launcher's folding (case and accents ignored) for the query; the entries' keys come folded.
export function foldQuery(query: string): string {
  return query
    .trim()
    .normalize('NFD')
    .replace(/\p{Mn}/gu, '')
    .toLocaleLowerCase()
    .replace(/ß/g, 'ss')
    .replace(/ς/g, 'σ')
    .normalize('NFC');
}

// Entries whose folded text holds the folded query; every entry for an empty query, no image for
// any other.
export function filterHistory(entries: readonly HistoryEntry[], query: string): readonly HistoryEntry[] {
  const folded = foldQuery(query);
  if (folded === '') return entries;
  return entries.filter((entry) => entry.kind === 'text' && entry.key.includes(folded));
}

// The selection after a move, kept within the list; 0 for an empty one.
export function moveSelection(index: number, step: number, count: number): number {
  if (count === 0) return 0;
  return Math.min(Math.max(index + step, 0), count - 1);
}

// What a row shows of a long text: one clipped line, enough to fill a wide window; laying out the whole
// text of every row drawn would cost each keystroke more than a frame.
export function excerpt(text: string, length = 160): string {
  return text.length <= length ? text : `${text.slice(0, length)}…`;
}
