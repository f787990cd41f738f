import { useEffect, useRef, useState } from 'preact/hooks';

export type Outcome<T> = { ok: true; value: T } | { ok: false; error: string };
export interface Note {
  error?: string;
  message?: string;
}

// A confirmation ("Saved.") goes after this long, so that it never outlives what it confirms;
// errors stay until the next action.
export const confirmationLifetimeMs = 5000;

export interface SettingOptions<T> {
  // The value as stored, from the page's start-up state or sent later from outside. Each new value
  // is taken in one place, `receive`: shown at once unless the user has an unsaved change.
  stored: T;
  // Given the value wanted and the one stored, so that only what the user changed need be sent.
  save: (value: T, stored: T) => Promise<Outcome<T>>;
  // Reads the stored value again each time `readWhen` turns true (a page shown), unless the user
  // has an unsaved change.
  read?: () => Promise<Outcome<T>>;
  readWhen?: boolean;
  // Shown after a successful save.
  savedMessage?: string;
}

export interface Setting<T> {
  // What the page shows: the user's unsaved change, or else the stored value.
  value: T;
  changed: boolean;
  busy: boolean;
  note: Note;
  // An unsaved change by the user.
  edit(value: T): void;
  // Saves `value` (or the unsaved change); the stored value becomes the one the answer carries.
  save(value?: T): Promise<void>;
  // A value that arrived from outside.
  receive(value: T): void;
  show(note: Note): void;
}

export function useSetting<T>({ stored: outside, save, read, readWhen, savedMessage }: SettingOptions<T>): Setting<T> {
  const [stored, setStored] = useState(outside);
  const [draft, setDraft] = useState<{ value: T } | null>(null);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<Note>({});
  const changed = draft !== null;
  const latest = useRef({ draft, changed });
  latest.current = { draft, changed };

  const receive = (value: T) => setStored(value);
  // Settings are plain data: compared by content, a literal written in the caller is not news.
  useEffect(() => receive(outside), [JSON.stringify(outside)]);

  useEffect(() => {
    if (!read || !readWhen || latest.current.changed) return;
    void read().then((outcome) => (outcome.ok ? receive(outcome.value) : setNote({ error: outcome.error })));
  }, [readWhen]);

  useEffect(() => {
    if (!note.message) return;
    const timer = setTimeout(() => setNote({}), confirmationLifetimeMs);
    return () => clearTimeout(timer);
  }, [note]);

  return {
    value: draft ? draft.value : stored,
    changed,
    busy,
    note,
    edit: (value) => {
      setDraft({ value });
      setNote({});
    },
    save: async (value) => {
      const wanted = value !== undefined ? value : latest.current.draft ? latest.current.draft.value : stored;
      setBusy(true);
      const outcome = await save(wanted, stored);
      setBusy(false);
      if (!outcome.ok) return setNote({ error: outcome.error });
      setStored(outcome.value);
      setDraft(null);
      setNote(savedMessage ? { message: savedMessage } : {});
    },
    receive,
    show: setNote,
  };
}

// The fields of `next` that differ from `stored`: a save carries these alone, never a page's copy of the rest.
export function changedFields<T extends object>(next: T, stored: T): Partial<T> {
  const change: Partial<T> = {};
  for (const key of Object.keys(next) as (keyof T)[]) {
    if (JSON.stringify(next[key]) !== JSON.stringify(stored[key])) change[key] = next[key];
  }
  return change;
}
