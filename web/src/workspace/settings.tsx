import type { Bridge, Reply } from './bridge';
import { type Outcome, changedFields, useSetting } from '../common/setting';
import { type Mode, modes, paletteById, palettes } from '../common/theme';
import type { Appearance, Service, WebSearch } from './stored_settings';
import { Notice, PageHeader, RadioGroup, Section } from './ui';

interface Props {
  bridge: Bridge;
  active: boolean;
  appearance: Appearance;
  onAppearance: (next: Appearance) => Promise<Outcome<Appearance>>;
  service: Service;
  // As stored, once the application has told them; a change made elsewhere arrives here.
  webSearch: WebSearch | null;
  folders: string[] | null;
  onOpenDevices: () => void;
}

const modeLabels: Record<Mode, string> = { system: 'System', light: 'Light', dark: 'Dark' };
const engines = ['Google', 'DuckDuckGo'] as const;

// A reply as the outcome of a read or save, its value taken from the reply's fields.
function outcome<T>(reply: Reply, take: (fields: Record<string, unknown>) => T): Outcome<T> {
  return reply.ok ? { ok: true, value: take(reply) } : reply;
}

function AppearanceSection({ appearance, onAppearance }: Pick<Props, 'appearance' | 'onAppearance'>) {
  const setting = useSetting({ stored: appearance, save: onAppearance });
  const { mode, palette } = setting.value;
  return (
    <Section title="Appearance">
      <RadioGroup
        label="Appearance"
        class="segmented"
        firstInput
        options={modes.map((id) => ({ id, label: modeLabels[id] }))}
        chosen={mode}
        choose={(next) => setting.save({ mode: next, palette })}
      />
      <RadioGroup
        label="Accent colour"
        class="swatches"
        options={palettes.map(({ id, label, light, dark }) => ({
          id,
          label,
          look: { class: 'swatch', style: { '--swatch-light': light, '--swatch-dark': dark } },
        }))}
        chosen={paletteById(palette).id}
        choose={(next) => setting.save({ mode, palette: next })}
      />
      <Notice error={setting.note.error} />
    </Section>
  );
}

function ServiceSection({ bridge, service }: Pick<Props, 'bridge' | 'service'>) {
  // The key is never shown: the stored form always has it empty.
  const setting = useSetting({
    stored: { ...service, token: '' },
    save: async ({ endpoint, model, token }) => {
      const trimmed = { endpoint: endpoint.trim(), model: model.trim() };
      return outcome(await bridge.send('config.save', { ...trimmed, token }), () => ({ ...trimmed, token: '' }));
    },
    savedMessage: 'Saved.',
  });
  const field = (name: 'endpoint' | 'model' | 'token') => (event: Event) =>
    setting.edit({ ...setting.value, [name]: (event.target as HTMLInputElement).value });
  const removeKey = async () => {
    const reply = await bridge.send('config.removeKey');
    setting.show(reply.ok ? { message: 'The stored key was removed.' } : { error: reply.error });
  };

  return (
    <Section title="AI service">
      <form class="form" onSubmit={(event) => { event.preventDefault(); void setting.save(); }}>
        <label class="field">
          <span>Endpoint</span>
          <input type="url" value={setting.value.endpoint} placeholder="https://api.example.com/v1" autoComplete="off" spellcheck={false}
            onInput={field('endpoint')} />
        </label>
        <label class="field">
          <span>Model</span>
          <input value={setting.value.model} autoComplete="off" spellcheck={false} onInput={field('model')} />
        </label>
        <label class="field">
          <span>API key</span>
          <input type="password" value={setting.value.token} autoComplete="new-password" placeholder="Leave empty to keep the stored key"
            onInput={field('token')} />
        </label>
        <p class="hint">Changing the endpoint needs the key again. The key is kept in the system key store.</p>
        <div class="row">
          <button type="submit" class="primary">Save</button>
          <button type="button" class="quiet" onClick={removeKey}>Remove stored key</button>
        </div>
        <Notice error={setting.note.error} message={setting.note.message} />
      </form>
    </Section>
  );
}

const noWebSearch: WebSearch = { engine: 'Google', showInstant: false };

function WebSearchSection({ bridge, active, webSearch }: Pick<Props, 'bridge' | 'active' | 'webSearch'>) {
  const take = (fields: Record<string, unknown>): WebSearch => {
    const settings = (fields.webSearch ?? {}) as Record<string, unknown>;
    return {
      engine: typeof settings.engine === 'string' ? settings.engine : 'Google',
      showInstant: settings.showInstant === true,
    };
  };
  const setting = useSetting<WebSearch>({
    stored: webSearch ?? noWebSearch,
    read: async () => outcome(await bridge.send('search.web.read'), take),
    readWhen: active,
    // Only the setting the user changed is sent.
    save: async (next, stored) => {
      const change = changedFields(next, stored);
      if (Object.keys(change).length === 0) return { ok: true, value: next };
      return outcome(await bridge.send('search.web.save', change), take);
    },
  });
  const { engine, showInstant } = setting.value;

  return (
    <Section title="Launcher web search">
      <div class="row">
        <label class="field inline">
          <span>Search engine</span>
          <select value={engine} onChange={(event) => setting.save({ engine: (event.target as HTMLSelectElement).value, showInstant })}>
            {engines.map((name) => <option key={name} value={name}>{name}</option>)}
          </select>
        </label>
        <label class="check">
          <input type="checkbox" checked={showInstant} onChange={(event) => setting.save({ engine, showInstant: (event.target as HTMLInputElement).checked })} />
          <span>Offer a web search row in the launcher</span>
        </label>
      </div>
      <Notice error={setting.note.error} />
    </Section>
  );
}

function StartupSection({ bridge, active }: Pick<Props, 'bridge' | 'active'>) {
  // Unknown until read: the switch stays off and disabled rather than guessing.
  const take = (fields: Record<string, unknown>) => (typeof fields.startAtLogin === 'boolean' ? fields.startAtLogin : null);
  const setting = useSetting<boolean | null>({
    stored: null,
    read: async () => outcome(await bridge.send('autostart.read'), take),
    readWhen: active,
    save: async (next) => outcome(await bridge.send('autostart.save', { startAtLogin: next }), take),
  });
  const on = setting.value;

  return (
    <Section title="Start-up">
      <label class="check">
        <input type="checkbox" role="switch" checked={on === true} aria-checked={on === true} disabled={on === null || setting.busy}
          onChange={(event) => {
            // A refused change leaves the switch where the file still is.
            const input = event.target as HTMLInputElement;
            const next = input.checked;
            input.checked = on === true;
            void setting.save(next);
          }} />
        <span>Start Quorvel at login</span>
      </label>
      <Notice error={setting.note.error} />
    </Section>
  );
}

function FoldersSection({ bridge, active, folders: stored }: Pick<Props, 'bridge' | 'active' | 'folders'>) {
  const take = (fields: Record<string, unknown>) =>
    Array.isArray(fields.folders) ? fields.folders.filter((f): f is string => typeof f === 'string') : [];
  const setting = useSetting<string[]>({
    stored: stored ?? [],
    read: async () => outcome(await bridge.send('search.scope.read'), take),
    readWhen: active,
    save: async (folders) => outcome(await bridge.send('search.scope.save', { folders }), take),
    savedMessage: 'Search folders saved.',
  });
  const folders = setting.value;

  const choose = async () => {
    const reply = await bridge.send('search.scope.choose');
    if (!reply.ok) return setting.show({ error: reply.error });
    if (reply.cancelled === true || !Array.isArray(reply.folders)) return;
    setting.edit([...folders, ...reply.folders.filter((f): f is string => typeof f === 'string' && !folders.includes(f))]);
  };

  return (
    <Section title="Search folders">
      <p class="hint">The launcher looks for file names in these folders.</p>
      {folders.length === 0 ? <p class="empty">No folders: file search is off.</p> : null}
      <ul class="list">
        {folders.map((folder) => (
          <li key={folder} class="list-item">
            <span class="path">{folder}</span>
            <button type="button" class="quiet" aria-label={`Remove ${folder}`} onClick={() => setting.edit(folders.filter((f) => f !== folder))}>Remove</button>
          </li>
        ))}
      </ul>
      <div class="row">
        <button type="button" onClick={choose}>Add folders…</button>
        <button type="button" class="primary" onClick={() => setting.save()} disabled={!setting.changed}>Save folders</button>
      </div>
      <Notice error={setting.note.error} message={setting.note.message} />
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
