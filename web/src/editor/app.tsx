import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { KeyboardSession, KeyMap } from './keyboard_session';
import { Geometry } from './protocol';
import { keyCodes, keyName } from './keycodes';
import { Native, Snapshot } from './native';
import { applicationRows, layerFor, saveErrorText, withApplicationLayer, withDefaultLayer, withEnabled } from './profiles';

export const foregroundPollMs = 1000;

type Connection =
  | { state: 'idle' }
  | { state: 'busy'; text: string }
  | { state: 'ready'; geometry: Geometry; saved: KeyMap; edited: KeyMap };

interface Props {
  native: Native;
  session: KeyboardSession;
  // Called with the hooks the native side reaches through window globals.
  onDisconnect: (handler: () => void) => void;
}

const copy = (keys: KeyMap): KeyMap => keys.map((rows) => rows.map((columns) => [...columns]));

export function EditorApp({ native, session, onDisconnect }: Props) {
  const [connection, setConnection] = useState<Connection>({ state: 'idle' });
  const [message, setMessage] = useState('');
  const [layer, setLayer] = useState(0);
  const [picked, setPicked] = useState<[number, number] | undefined>();
  const [snapshot, setSnapshot] = useState<Snapshot | undefined>();
  const [profileMessage, setProfileMessage] = useState('');
  const appliedLayer = useRef<number | undefined>(undefined);

  const refresh = async () => {
    try {
      setSnapshot(await native.readProfiles());
    } catch (error) {
      setProfileMessage(String((error as Error).message ?? error));
    }
  };

  useEffect(() => {
    void refresh();
    onDisconnect(() => {
      session.disconnected();
      appliedLayer.current = undefined;
      setConnection({ state: 'idle' });
      setMessage('The keyboard was disconnected.');
    });
  }, []);

  // The foreground application is learnt by reading the snapshot again while profiles are in use.
  const enabled = snapshot?.profiles.enabled ?? false;
  useEffect(() => {
    if (!enabled) return;
    const timer = setInterval(() => void refresh(), foregroundPollMs);
    return () => clearInterval(timer);
  }, [enabled]);

  const ready = connection.state === 'ready';
  const wanted = snapshot && enabled ? layerFor(snapshot.profiles, snapshot.foreground) : undefined;
  useEffect(() => {
    if (!ready || wanted === undefined || wanted === appliedLayer.current) return;
    appliedLayer.current = wanted;
    session.switchLayer(wanted).catch((error: Error) => setMessage(error.message));
  }, [ready, wanted]);

  const connect = async () => {
    setMessage('');
    try {
      setConnection({ state: 'busy', text: 'Choosing a keyboard…' });
      const device = await native.select();
      if (!device) return setConnection({ state: 'idle' });
      await native.open();
      setConnection({ state: 'busy', text: `Reading ${device.productName}…` });
      const geometry = await session.handshake();
      const saved = await session.readKeyMap(geometry);
      appliedLayer.current = undefined;
      setConnection({ state: 'ready', geometry, saved, edited: copy(saved) });
    } catch (error) {
      setConnection({ state: 'idle' });
      setMessage((error as Error).message ?? String(error));
    }
  };

  const disconnect = async () => {
    await native.close().catch(() => undefined);
    setConnection({ state: 'idle' });
  };

  const assign = (code: number) => {
    if (connection.state !== 'ready' || !picked) return;
    const edited = copy(connection.edited);
    edited[layer][picked[0]][picked[1]] = code;
    setConnection({ ...connection, edited });
  };

  const saveToKeyboard = async () => {
    if (connection.state !== 'ready') return;
    try {
      const written = await session.writeChanges(connection.saved, connection.edited);
      setConnection({ ...connection, saved: copy(connection.edited) });
      setMessage(written ? `Saved ${written} key${written === 1 ? '' : 's'} to the keyboard.` : 'Nothing to save.');
    } catch (error) {
      setMessage((error as Error).message);
    }
  };

  const saveProfiles = async (next: Snapshot['profiles']) => {
    if (!snapshot) return;
    const answer = await native.saveProfiles(next, snapshot.revision);
    if (answer.ok) {
      setSnapshot(answer);
      setProfileMessage('');
    } else {
      setProfileMessage(saveErrorText(answer.error));
      if (answer.error === 'stale') await refresh();
    }
  };

  const rows = useMemo(() => (snapshot ? applicationRows(snapshot.profiles, snapshot.observed) : []), [snapshot]);
  const layerCount = connection.state === 'ready' ? connection.geometry.layers : 8;
  const layerOptions = Array.from({ length: layerCount }, (_, i) => i);
  const pickedCode = connection.state === 'ready' && picked ? connection.edited[layer][picked[0]][picked[1]] : undefined;
  const changed = connection.state === 'ready' && JSON.stringify(connection.saved) !== JSON.stringify(connection.edited);

  return (
    <main class="editor">
      <section class="panel" aria-labelledby="device-title">
        <header class="row">
          <h1 id="device-title">Keyboard</h1>
          {connection.state === 'ready' ? (
            <button type="button" onClick={disconnect} aria-label="Disconnect keyboard">Disconnect</button>
          ) : (
            <button type="button" class="primary" onClick={connect} disabled={connection.state === 'busy'}
              aria-label="Connect keyboard" data-first-input>Connect</button>
          )}
        </header>
        {connection.state === 'busy' && <p role="status">{connection.text}</p>}
        {message && <p role="status" class="message">{message}</p>}
        {connection.state === 'idle' && !message && (
          <p class="hint">Connect your keyboard to see its keys. Connecting only reads settings.</p>
        )}
        {connection.state === 'ready' && (
          <>
            <div role="tablist" aria-label="Layers" class="row">
              {layerOptions.map((index) => (
                <button type="button" role="tab" aria-selected={index === layer} aria-label={`Layer ${index}`}
                  onClick={() => setLayer(index)}>{`Layer ${index}`}</button>
              ))}
            </div>
            <div class="keyboard" role="group" aria-label={`Keys of layer ${layer}`}>
              {connection.edited[layer].map((columns, row) => (
                <div class="key-row" style={{ gridTemplateColumns: `repeat(${connection.geometry.columns}, 1fr)` }}>
                  {columns.map((code, column) => (
                    <button type="button"
                      class={`key${picked?.[0] === row && picked?.[1] === column ? ' picked' : ''}${code !== connection.saved[layer][row][column] ? ' changed' : ''}`}
                      aria-label={`Row ${row + 1}, column ${column + 1}: ${keyName(code)}`}
                      aria-pressed={picked?.[0] === row && picked?.[1] === column}
                      onClick={() => setPicked([row, column])}>{keyName(code)}</button>
                  ))}
                </div>
              ))}
            </div>
            <div class="row">
              <label>
                Key code{' '}
                <select aria-label="Key code" disabled={!picked} value={pickedCode ?? ''}
                  onChange={(event) => assign(Number((event.target as HTMLSelectElement).value))}>
                  {!picked && <option value="">Pick a key</option>}
                  {keyCodes.map(({ code, name }) => (
                    <option value={code}>{name}</option>
                  ))}
                </select>
              </label>
              <button type="button" class="primary" onClick={saveToKeyboard} disabled={!changed}
                aria-label="Save to keyboard">Save to keyboard</button>
            </div>
          </>
        )}
      </section>

      <section class="panel" aria-labelledby="profiles-title">
        <h2 id="profiles-title">Application layers</h2>
        {snapshot?.loadError && (
          <p role="alert">{saveErrorText('damaged')}</p>
        )}
        {snapshot && (
          <>
            <label class="row">
              <input type="checkbox" checked={snapshot.profiles.enabled} aria-label="Switch layers with the application in front"
                onChange={(event) => saveProfiles(withEnabled(snapshot.profiles, (event.target as HTMLInputElement).checked))} />
              Switch layers with the application in front
            </label>
            <label class="row">
              Default layer{' '}
              <select aria-label="Default layer" value={snapshot.profiles.defaultLayer}
                onChange={(event) => saveProfiles(withDefaultLayer(snapshot.profiles, Number((event.target as HTMLSelectElement).value)))}>
                {layerOptions.map((index) => <option value={index}>{`Layer ${index}`}</option>)}
              </select>
            </label>
            {rows.length === 0 && <p class="hint">Applications you bring to the front appear here.</p>}
            <ul class="applications">
              {rows.map((application) => (
                <li class="row">
                  <span>{application.name}{snapshot.foreground?.id === application.id ? ' (in front)' : ''}</span>
                  <select aria-label={`Layer for ${application.name}`} value={application.layer ?? ''}
                    onChange={(event) => {
                      const value = (event.target as HTMLSelectElement).value;
                      void saveProfiles(withApplicationLayer(snapshot.profiles, application, value === '' ? null : Number(value)));
                    }}>
                    <option value="">Default layer</option>
                    {layerOptions.map((index) => <option value={index}>{`Layer ${index}`}</option>)}
                  </select>
                </li>
              ))}
            </ul>
          </>
        )}
        {profileMessage && <p role="alert">{profileMessage}</p>}
      </section>
    </main>
  );
}
