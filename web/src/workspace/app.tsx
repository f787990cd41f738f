import { useCallback, useEffect, useReducer, useRef, useState } from 'preact/hooks';
import { focusFirstInput } from './first_input';
import type { Bridge, Reply } from './bridge';
import type { WorkspaceEvent, WorkspaceEvents } from './events';
import type { PageRoute } from './routes';
import { assistantReducer, initialAssistant } from './assistant_state';
import { initialVoice, voiceReducer } from './voice_state';
import { applyTheme } from '../common/theme';
import { type Outcome, changedFields } from '../common/setting';
import { type NavTarget, Navigation } from './nav';
import { AssistantPage } from './assistant';
import { ClipboardPage } from './clipboard';
import { VoicePage } from './voice';
import { SettingsPage } from './settings';
import { type Appearance, initialSettings, readSettings } from './stored_settings';
import { Notice, PageHeader } from './ui';

interface Props {
  bridge: Bridge;
  events: WorkspaceEvents;
  started: Promise<Reply>;
  win: Window;
}

export function App({ bridge, events, started, win }: Props) {
  const [page, setPage] = useState<PageRoute>('settings');
  const [stored, setStored] = useState(initialSettings);
  const appearance = stored.appearance;
  const [startError, setStartError] = useState<string | null>(null);
  const [systemDark, setSystemDark] = useState(() => win.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false);
  const [assistant, assistantDispatch] = useReducer(assistantReducer, initialAssistant);
  const [voice, voiceDispatch] = useReducer(voiceReducer, initialVoice(win.navigator.language || 'en-US'));
  const [clipboardDraft, setClipboardDraft] = useState<{ draft: string; serial: number } | null>(null);
  // Each page the application opens (or the voice page hands over to) takes the keyboard in its first input.
  const [focusRequest, setFocusRequest] = useState<{ route: PageRoute; serial: number } | null>(null);
  const requestFocus = useCallback((route: PageRoute) => setFocusRequest((last) => ({ route, serial: (last?.serial ?? 0) + 1 })), []);
  const content = useRef<HTMLElement>(null);
  const [clipboardRevision, setClipboardRevision] = useState(0);

  useEffect(() => {
    void started.then((reply) => {
      if (!reply.ok) return setStartError(reply.error);
      const state = (reply.state ?? {}) as Record<string, unknown>;
      setStored((previous) => readSettings(state, previous));
    });
  }, [started]);

  useEffect(() => {
    const query = win.matchMedia?.('(prefers-color-scheme: dark)');
    if (!query) return;
    const follow = () => setSystemDark(query.matches);
    query.addEventListener('change', follow);
    return () => query.removeEventListener('change', follow);
  }, [win]);

  useEffect(() => {
    applyTheme(win.document.documentElement, appearance.mode, appearance.palette, systemDark);
  }, [appearance, systemDark]);

  const handoff = useCallback((route: PageRoute, draft: string, action?: string) => {
    if (route === 'assistant') {
      assistantDispatch({ type: 'navigate', draft, action });
      requestFocus('assistant');
    } else if (route === 'clipboard') {
      setClipboardDraft((last) => ({ draft, serial: (last?.serial ?? 0) + 1 }));
    } else if (route === 'voice') {
      voiceDispatch({ type: 'edit', text: draft });
    }
  }, []);

  useEffect(() => {
    events.subscribe((event: WorkspaceEvent) => {
      if (event.type === 'speech') {
        voiceDispatch(event);
        return;
      }
      if (event.type === 'clipboard') {
        setClipboardRevision(event.revision);
        return;
      }
      if (event.type === 'settings') {
        // A change made in another window, the setup guide or the settings file.
        setStored((previous) => readSettings(event.state, previous));
        return;
      }
      setPage(event.route);
      // A draft handed to the clipboard page keeps the keyboard in its draft box.
      if (event.route !== 'clipboard' || event.draft === undefined) requestFocus(event.route);
      if (event.draft !== undefined) handoff(event.route, event.draft, event.action);
    });
  }, [events]);

  useEffect(() => {
    if (focusRequest) focusFirstInput(content.current?.querySelector(`[data-route="${focusRequest.route}"]`) ?? null);
  }, [focusRequest]);

  const open = (route: PageRoute) => {
    setPage(route);
    void bridge.send('route', { route });
  };

  const select = (target: NavTarget) => {
    if (target === 'search') void bridge.send('search');
    else open(target);
  };

  const copy = async (value: string) => {
    const reply = await bridge.send('clipboard.write', { text: value });
    return reply.ok ? null : reply.error;
  };

  // Only what the user changed is sent: the page's copy of the rest may be older than the store.
  const changeAppearance = async (next: Appearance): Promise<Outcome<Appearance>> => {
    const change = changedFields(next, appearance);
    if (Object.keys(change).length === 0) return { ok: true, value: next };
    const reply = await bridge.send('appearance', change);
    if (!reply.ok) return reply;
    setStored((previous) => ({ ...previous, appearance: { ...previous.appearance, ...change } }));
    return { ok: true, value: next };
  };

  return (
    <div class="app">
      <Navigation page={page} onSelect={select} />
      <main class="content" ref={content}>
        {startError ? <Notice error={startError} /> : null}
        <div hidden={page !== 'assistant'} data-route="assistant">
          <AssistantPage bridge={bridge} state={assistant} dispatch={assistantDispatch} onCopy={(value) => void copy(value)} />
        </div>
        <div hidden={page !== 'clipboard'} data-route="clipboard">
          <ClipboardPage bridge={bridge} active={page === 'clipboard'} incoming={clipboardDraft} historyRevision={clipboardRevision} />
        </div>
        <div hidden={page !== 'voice'} data-route="voice">
          <VoicePage
            bridge={bridge}
            state={voice}
            dispatch={voiceDispatch}
            onCopy={copy}
            onSendToAssistant={(value) => {
              open('assistant');
              handoff('assistant', value, 'ask');
            }}
          />
        </div>
        <div hidden={page !== 'settings'} data-route="settings">
          <SettingsPage
            bridge={bridge}
            active={page === 'settings'}
            appearance={appearance}
            onAppearance={changeAppearance}
            service={stored.service}
            webSearch={stored.webSearch}
            folders={stored.folders}
            onOpenDevices={() => open('devices')}
          />
        </div>
        <div hidden={page !== 'devices'} class="page">
          <PageHeader title="Devices" />
          <p class="empty">The keyboard editor opens here.</p>
        </div>
      </main>
    </div>
  );
}
