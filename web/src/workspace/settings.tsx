import { useEffect, useState } from 'preact/hooks';
import type { Bridge } from './bridge';
import { type Mode, modes, paletteById, palettes } from './theme';
import type { Appearance, WebSearch } from './stored_settings';
import { Notice, PageHeader, Section } from './ui';

interface Props {
  bridge: Bridge;
  active: boolean;
  appearance: Appearance;
  onAppearance: (change: Partial<Appearance>) => Promise<string | null>;
  service: { endpoint: string; model: string };
  // As stored, when the application has told them; a change made elsewhere arrives here.
  webSearch: WebSearch | null;
  folders: string[] | null;
  onOpenDevices: () => void;
}

type Note = { error?: string | null; message?: string | null };
const modeLabels: Record<Mode, string> = { system: 'System', light: 'Light', dark: 'Dark' };
const engines = ['Google', 'DuckDuckGo'] as const;

function AppearanceSection({ appearance, onAppearance }: Pick<Props, 'appearance' | 'onAppearance'>) {
  const [note, setNote] = useState<Note>({});
  const choose = async (change: Partial<Appearance>) => setNote({ error: await onAppearance(change) });
  const selected = paletteById(appearance.palette).id;
  return (
    <Section title="Appearance">
      <div class="segmented" role="radiogroup" aria-label="Appearance">
        {modes.map((mode) => (
          <button key={mode} type="button" role="radio" aria-checked={appearance.mode === mode}
            data-first-input={appearance.mode === mode || undefined} onClick={() => choose({ mode })}>
            {modeLabels[mode]}
          </button>
        ))}
      </div>
      <div class="swatches" role="radiogroup" aria-label="Accent colour">
        {palettes.map((palette) => (
          <button
            key={palette.id}
            type="button"
            role="radio"
            class="swatch"
            aria-checked={selected === palette.id}
            aria-label={palette.label}
            title={palette.label}
            style={{ '--swatch-light': palette.light, '--swatch-dark': palette.dark }}
            onClick={() => choose({ palette: palette.id })}
          />
        ))}
      </div>
      <Notice error={note.error} />
    </Section>
  );
}

function ServiceSection({ bridge, service }: Pick<Props, 'bridge' | 'service'>) {
  const [endpoint, setEndpoint] = useState(service.endpoint);
  const [model, setModel] = useState(service.model);
  const [token, setToken] = useState('');
  const [note, setNote] = useState<Note>({});
  useEffect(() => {
    setEndpoint(service.endpoint);
    setModel(service.model);
  }, [service]);

  const save = async (event: Event) => {
    event.preventDefault();
    const reply = await bridge.send('config.save', { endpoint: endpoint.trim(), model: model.trim(), token });
    if (!reply.ok) return setNote({ error: reply.error });
    setToken('');
    setNote({ message: 'Saved.' });
  };
  const removeKey = async () => {
    const reply = await bridge.send('config.removeKey');
    setNote(reply.ok ? { message: 'The stored key was removed.' } : { error: reply.error });
  };

  return (
    <Section title="AI service">
      <form class="form" onSubmit={save}>
        <label class="field">
          <span>Endpoint</span>
          <input type="url" value={endpoint} placeholder="https://api.example.com/v1" autoComplete="off" spellcheck={false}
            onInput={(event) => setEndpoint((event.target as HTMLInputElement).value)} />
        </label>
        <label class="field">
          <span>Model</span>
          <input value={model} autoComplete="off" spellcheck={false} onInput={(event) => setModel((event.target as HTMLInputElement).value)} />
        </label>
        <label class="field">
          <span>API key</span>
          <input type="password" value={token} autoComplete="new-password" placeholder="Leave empty to keep the stored key"
            onInput={(event) => setToken((event.target as HTMLInputElement).value)} />
        </label>
        <p class="hint">Changing the endpoint needs the key again. The key is kept in the system key store.</p>
        <div class="row">
          <button type="submit" class="primary">Save</button>
          <button type="button" class="quiet" onClick={removeKey}>Remove stored key</button>
        </div>
        <Notice error={note.error} message={note.message} />
      </form>
    </Section>
  );
}

function WebSearchSection({ bridge, active, webSearch }: Pick<Props, 'bridge' | 'active' | 'webSearch'>) {
  const [engine, setEngine] = useState<string>('Google');
  const [showInstant, setShowInstant] = useState(false);
  const [note, setNote] = useState<Note>({});
  const take = (value: unknown) => {
    const settings = (value ?? {}) as { engine?: unknown; showInstant?: unknown };
    if (typeof settings.engine === 'string') setEngine(settings.engine);
    if (typeof settings.showInstant === 'boolean') setShowInstant(settings.showInstant);
  };
  useEffect(() => {
    if (active) void bridge.send('search.web.read').then((reply) => (reply.ok ? take(reply.webSearch) : setNote({ error: reply.error })));
  }, [active]);
  useEffect(() => {
    if (webSearch) take(webSearch);
  }, [webSearch]);

  // Only the setting the user changed is sent.
  const save = async (change: Partial<WebSearch>) => {
    const reply = await bridge.send('search.web.save', change);
    if (!reply.ok) return setNote({ error: reply.error });
    take(reply.webSearch);
    setNote({});
  };

  return (
    <Section title="Launcher web search">
      <div class="row">
        <label class="field inline">
          <span>Search engine</span>
          <select value={engine} onChange={(event) => save({ engine: (event.target as HTMLSelectElement).value })}>
            {engines.map((name) => <option key={name} value={name}>{name}</option>)}
          </select>
        </label>
        <label class="check">
          <input type="checkbox" checked={showInstant} onChange={(event) => save({ showInstant: (event.target as HTMLInputElement).checked })} />
          <span>Offer a web search row in the launcher</span>
        </label>
      </div>
      <Notice error={note.error} />
    </Section>
  );
}

function StartupSection({ bridge, active }: Pick<Props, 'bridge' | 'active'>) {
  // Unknown until read: the switch stays off and disabled rather than guessing.
  const [on, setOn] = useState<boolean | null>(null);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<Note>({});
  const take = (value: unknown) => {
    if (typeof value === 'boolean') setOn(value);
  };
  useEffect(() => {
    if (active) void bridge.send('autostart.read').then((reply) => (reply.ok ? take(reply.startAtLogin) : setNote({ error: reply.error })));
  }, [active]);

  const change = async (next: boolean) => {
    setBusy(true);
    const reply = await bridge.send('autostart.save', { startAtLogin: next });
    setBusy(false);
    // A refused change leaves the switch where the file still is.
    if (!reply.ok) return setNote({ error: reply.error });
    take(reply.startAtLogin);
    setNote({});
  };

  return (
    <Section title="Start-up">
      <label class="check">
        <input type="checkbox" role="switch" checked={on === true} aria-checked={on === true} disabled={on === null || busy}
          onChange={(event) => {
            const input = event.target as HTMLInputElement;
            const next = input.checked;
            input.checked = on === true;
            void change(next);
          }} />
        <span>Start Quorvel at login</span>
      </label>
      <Notice error={note.error} />
    </Section>
  );
}

function FoldersSection({ bridge, active, folders: stored }: Pick<Props, 'bridge' | 'active' | 'folders'>) {
  const [folders, setFolders] = useState<string[]>([]);
  const [dirty, setDirty] = useState(false);
  const [note, setNote] = useState<Note>({});
  const take = (value: unknown) => setFolders(Array.isArray(value) ? value.filter((f): f is string => typeof f === 'string') : []);
  useEffect(() => {
    if (active && !dirty) void bridge.send('search.scope.read').then((reply) => (reply.ok ? take(reply.folders) : setNote({ error: reply.error })));
  }, [active]);
  // A list the user is editing stays as it is until saved.
  useEffect(() => {
    if (stored && !dirty) take(stored);
  }, [stored]);

  const change = (next: string[]) => {
    setFolders(next);
    setDirty(true);
    setNote({});
  };
  const choose = async () => {
    const reply = await bridge.send('search.scope.choose');
    if (!reply.ok) return setNote({ error: reply.error });
    if (reply.cancelled === true || !Array.isArray(reply.folders)) return;
    change([...folders, ...reply.folders.filter((f): f is string => typeof f === 'string' && !folders.includes(f))]);
  };
  const save = async () => {
    const reply = await bridge.send('search.scope.save', { folders });
    if (!reply.ok) return setNote({ error: reply.error });
    take(reply.folders);
    setDirty(false);
    setNote({ message: 'Search folders saved.' });
  };

  return (
    <Section title="Search folders">
      <p class="hint">The launcher looks for file names in these folders.</p>
      {folders.length === 0 ? <p class="empty">No folders: file search is off.</p> : null}
      <ul class="list">
        {folders.map((folder) => (
          <li key={folder} class="list-item">
            <span class="path">{folder}</span>
            <button type="button" class="quiet" aria-label={`Remove ${folder}`} onClick={() => change(folders.filter((f) => f !== folder))}>Remove</button>
          </li>
        ))}
      </ul>
      <div class="row">
        <button type="button" onClick={choose}>Add folders…</button>
        <button type="button" class="primary" onClick={save} disabled={!dirty}>Save folders</button>
      </div>
      <Notice error={note.error} message={note.message} />
    </Section>
  );
}

export function SettingsPage(props: Props) {
  return (
    <div class="page">
      <PageHeader title="Settings" />
      <AppearanceSection appearance={props.appearance} onAppearance={props.onAppearance} />
      <ServiceSection bridge={props.bridge} service={props.service} />
      <WebSearchSection bridge={props.bridge} active={props.active} webSearch={props.webSearch} />
      <FoldersSection bridge={props.bridge} active={props.active} folders={props.folders} />
      <StartupSection bridge={props.bridge} active={props.active} />
      <Section title="Keyboard">
        <p class="hint">Remap keys and layers of the connected keyboard, per application.</p>
        <button type="button" onClick={props.onOpenDevices}>Open keyboard editor</button>
      </Section>
    </div>
  );
}
