import { type Mode, isMode } from '../common/theme';

export interface Appearance {
  mode: Mode;
  palette: string;
}

export interface Service {
  endpoint: string;
  model: string;
}

export interface WebSearch {
  engine: string;
  showInstant: boolean;
}

// What the application's stores hold, as the "bootstrap" reply and each "settings" event tell it.
export interface StoredSettings {
  appearance: Appearance;
  service: Service;
  // Absent until told: those sections read them when first shown.
  webSearch: WebSearch | null;
  folders: string[] | null;
}

export const initialSettings: StoredSettings = {
  appearance: { mode: 'system', palette: '' },
  service: { endpoint: '', model: '' },
  webSearch: null,
  folders: null,
};

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);
// An unchanged part keeps its identity, so a section holding an unsaved edit of it is left alone.
const kept = <T>(next: T, previous: T): T => (same(next, previous) ? previous : next);
const text = (value: unknown, fallback: string) => (typeof value === 'string' ? value : fallback);

// The settings after an update from the application; fields of the wrong kind keep what was known.
export function readSettings(state: Record<string, unknown>, previous: StoredSettings): StoredSettings {
  const appearance = {
    mode: isMode(state.mode) ? state.mode : previous.appearance.mode,
    palette: text(state.palette, previous.appearance.palette),
  };
  const service = {
    endpoint: text(state.endpoint, previous.service.endpoint),
    model: text(state.model, previous.service.model),
  };
  const web = (state.webSearch ?? null) as { engine?: unknown; showInstant?: unknown } | null;
  const webSearch =
    web && typeof web.engine === 'string' && typeof web.showInstant === 'boolean'
      ? { engine: web.engine, showInstant: web.showInstant }
      : previous.webSearch;
  const folders =
    Array.isArray(state.folders) && state.folders.every((f) => typeof f === 'string') ? (state.folders as string[]) : previous.folders;
  return {
    appearance: kept(appearance, previous.appearance),
    service: kept(service, previous.service),
    webSearch: kept(webSearch, previous.webSearch),
    folders: kept(folders, previous.folders),
  };
}
