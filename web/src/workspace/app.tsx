import { useCallback, useEffect, useReducer, useState } from 'preact/hooks';
import type { Bridge, Reply } from './bridge';
import type { WorkspaceEvent, WorkspaceEvents } from './events';
import type { PageRoute } from './routes';
import { assistantReducer, initialAssistant } from './assistant_state';
import { initialVoice, voiceReducer } from './voice_state';
import { applyTheme, isMode } from '../common/theme';
import type { Outcome } from '../common/setting';
import { type NavTarget, Navigation } from './nav';
import { AssistantPage } from './assistant';
import { ClipboardPage } from './clipboard';
import { VoicePage } from './voice';
import { type Appearance, SettingsPage } from './settings';
import { Notice, PageHeader } from './ui';

interface Props {
  bridge: Bridge;
  events: WorkspaceEvents;
  started: Promise<Reply>;
  win: Window;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function App({ bridge, events, started, win }: Props) {
  const [page, setPage] = useState<PageRoute>('settings');
  const [appearance, setAppearance] = useState<Appearance>({ mode: 'system', palette: '' });
  const [service, setService] = useState({ endpoint: '', model: '' });
  const [startError, setStartError] = useState<string | null>(null);
  const [systemDark, setSystemDark] = useState(() => win.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false);
  const [assistant, assistantDispatch] = useReducer(assistantReducer, initialAssistant);
  const [voice, voiceDispatch] = useReducer(voiceReducer, initialVoice(win.navigator.language || 'en-US'));
  const [clipboardDraft, setClipboardDraft] = useState<{ draft: string; serial: number } | null>(null);
  const [focusComposer, setFocusComposer] = useState(0);

  useEffect(() => {
    void started.then((reply) => {
      if (!reply.ok) return setStartError(reply.error);
      const state = (reply.state ?? {}) as Record<string, unknown>;
      setAppearance({ mode: isMode(state.mode) ? state.mode : 'system', palette: text(state.palette) });
      setService({ endpoint: text(state.endpoint), model: text(state.model) });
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
      setFocusComposer((n) => n + 1);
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
      setPage(event.route);
      if (event.draft !== undefined) handoff(event.route, event.draft, event.action);
    });
  }, [events]);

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

  const changeAppearance = async (next: Appearance): Promise<Outcome<Appearance>> => {
    const reply = await bridge.send('appearance', { mode: next.mode, palette: next.palette || 'violet' });
    if (!reply.ok) return reply;
    setAppearance(next);
    return { ok: true, value: next };
  };

  return (
    <div class="app">
      <Navigation page={page} onSelect={select} />
      <main class="content">
        {startError ? <Notice error={startError} /> : null}
        <div hidden={page !== 'assistant'}>
          <AssistantPage bridge={bridge} state={assistant} dispatch={assistantDispatch} focusComposer={focusComposer} onCopy={(value) => void copy(value)} />
        </div>
        <div hidden={page !== 'clipboard'}>
          <ClipboardPage bridge={bridge} active={page === 'clipboard'} incoming={clipboardDraft} />
        </div>
        <div hidden={page !== 'voice'}>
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
        <div hidden={page !== 'settings'}>
          <SettingsPage
            bridge={bridge}
            active={page === 'settings'}
            appearance={appearance}
            onAppearance={changeAppearance}
            service={service}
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
