// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { composeMessage } from '../src/workspace/conversation';
import { start } from '../src/workspace/start';
import { RecordingHandler } from './support/recording_handler';
import { mountPage, until } from './support/mounted_page';

const mount = (handler: RecordingHandler) => mountPage(start, 'react-app', { workspace: handler });

// Lets the page re-render between two user actions, as it does between real key presses.
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const emit = (detail: unknown) => window.dispatchEvent(new CustomEvent('halvane:workspace', { detail }));
const byLabel = <T extends Element>(label: string) => document.querySelector<T>(`[aria-label="${label}"]`);
const button = (text: string, scope: ParentNode = document) =>
  Array.from(scope.querySelectorAll('button')).find((b) => b.textContent?.trim() === text) ?? null;

function type(field: HTMLTextAreaElement, text: string) {
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

const bootstrap = { ok: true, state: { platform: 'Linux', endpoint: 'https://ai.test/v1', model: 'm', mode: 'dark', palette: 'ocean', speech: 'system' } };

describe('the workspace page', () => {
  it('starts listening before "bootstrap" and takes a launcher draft with its action for review', async () => {
    const handler = new RecordingHandler({
      bootstrap: () => {
        // The application flushes the events it held right after this reply.
        emit({ type: 'navigate', route: 'assistant' });
        emit({ type: 'navigate', route: 'assistant', draft: 'selected words', action: 'explain' });
        return bootstrap;
      },
    });
    mount(handler);
    expect(handler.actions()[0]).toBe('bootstrap');
    const composer = await until(() => byLabel<HTMLTextAreaElement>('Message')?.value === 'selected words' && byLabel<HTMLTextAreaElement>('Message'), 'the draft');
    expect(composer).toBeTruthy();
    expect(button('Explain')?.getAttribute('aria-pressed')).toBe('true');
    expect(document.querySelector('[aria-current="page"]')?.textContent).toBe('Assistant');
    await until(() => document.documentElement.dataset.theme === 'dark', 'the dark theme');
    expect(document.documentElement.style.getPropertyValue('--accent')).toBe('#6cb6ff');
    expect(handler.actions()).not.toContain('chat');
  });

  it('puts the keyboard in the message box when the assistant is opened without a draft', async () => {
    mount(new RecordingHandler({ bootstrap: () => bootstrap }));
    await until(() => byLabel('Message'), 'the composer');
    emit({ type: 'navigate', route: 'clipboard' });
    await settle();
    emit({ type: 'navigate', route: 'assistant' });
    await until(() => document.activeElement === byLabel('Message'), 'the message box focused');
  });

  it('sends the composed turn on Enter, and keeps the draft when the service fails', async () => {
    const error = 'The service did not return complete text. Try again.';
    const handler = new RecordingHandler({ bootstrap: () => bootstrap, chat: () => ({ ok: false, error }) });
    mount(handler);
    emit({ type: 'navigate', route: 'assistant', draft: 'first draft', action: 'polish' });
    const composer = await until(() => byLabel<HTMLTextAreaElement>('Message')?.value === 'first draft' && byLabel<HTMLTextAreaElement>('Message'), 'the draft');
    composer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', shiftKey: true, bubbles: true }));
    expect(handler.actions()).not.toContain('chat');
    composer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await until(() => document.querySelector('[role="alert"]')?.textContent === error, 'the error sentence');
    expect(handler.last('chat')?.value).toEqual({ messages: [{ role: 'user', content: composeMessage('polish', 'first draft') }] });
    expect(composer.value).toBe('first draft');
    expect(button('Polish')?.getAttribute('aria-pressed')).toBe('true');
  });

  it('shows the answer as Markdown whose code block copies through the clipboard', async () => {
    const handler = new RecordingHandler({ bootstrap: () => bootstrap, chat: () => ({ ok: true, text: 'Use:\n\n```\nls -la\n```\n<b>raw</b>' }) });
    mount(handler);
    emit({ type: 'navigate', route: 'assistant' });
    const composer = await until(() => byLabel<HTMLTextAreaElement>('Message'), 'the composer');
    type(composer, 'how do I list files?');
    await until(() => !button('Send')?.disabled && button('Send'), 'Send enabled').then((send) => send.click());
    const copy = await until(() => document.querySelector<HTMLButtonElement>('.code-copy'), 'the answer');
    expect(document.querySelector('.markdown')?.innerHTML).toContain('&lt;b&gt;raw&lt;/b&gt;');
    copy.click();
    await until(() => handler.last('clipboard.write'), 'the copy');
    expect(handler.last('clipboard.write')?.value).toEqual({ text: 'ls -la\n' });
    expect(composer.value).toBe('');
  });

  it('stops a running answer on Escape and opens links outside, saying beside the link when nothing could', async () => {
    let answer: (reply: unknown) => void = () => {};
    const handler = new RecordingHandler({
      bootstrap: () => bootstrap,
      chat: () => new Promise((resolve) => (answer = resolve)),
      'link.open': () => ({ ok: false, error: 'No application could open this link.' }),
    });
    mount(handler);
    emit({ type: 'navigate', route: 'assistant', draft: 'where is it?' });
    const composer = await until(() => byLabel<HTMLTextAreaElement>('Message')?.value === 'where is it?' && byLabel<HTMLTextAreaElement>('Message'), 'the draft');
    composer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(handler.actions()).not.toContain('cancel');
    composer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await until(() => button('Stop'), 'Stop');
    composer.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(handler.actions().filter((action) => action === 'cancel')).toHaveLength(1);

    answer({ ok: true, text: 'See [the map](https://maps.example/x).' });
    const link = await until(() => document.querySelector<HTMLAnchorElement>('.markdown a'), 'the link');
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    link.dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    expect(handler.last('link.open')?.value).toEqual({ url: 'https://maps.example/x' });
    await until(() => link.nextElementSibling?.getAttribute('role') === 'alert', 'the problem beside the link');
    expect(link.nextElementSibling?.textContent).toBe('No application could open this link.');
  });

  it('puts the keyboard in the first input of each page the application opens', async () => {
    const handler = new RecordingHandler({ bootstrap: () => bootstrap, 'clipboard.read': () => ({ ok: true, text: '' }) });
    mount(handler);
    await until(() => document.querySelector('[role="radio"][aria-checked="true"]')?.textContent === 'Dark', 'the stored settings');
    const cases: [unknown, () => Element | null][] = [
      [{ type: 'navigate', route: 'settings' }, () => Array.from(document.querySelectorAll('[role="radio"]')).find((r) => r.textContent === 'Dark') ?? null],
      [{ type: 'navigate', route: 'clipboard' }, () => byLabel('Search clipboard history')],
      [{ type: 'navigate', route: 'voice' }, () => button('Start recording')],
      [{ type: 'navigate', route: 'assistant', draft: 'continue this' }, () => byLabel('Message')],
    ];
    for (const [event, expected] of cases) {
      emit(event);
      await until(() => document.activeElement === expected() && document.activeElement, JSON.stringify(event));
    }
    const composer = byLabel<HTMLTextAreaElement>('Message')!;
    expect([composer.selectionStart, composer.selectionEnd]).toEqual([13, 13]);
  });

  it('follows "speech" events on the voice page and starts recording with the current text', async () => {
    const handler = new RecordingHandler({ bootstrap: () => bootstrap });
    mount(handler);
    emit({ type: 'navigate', route: 'voice' });
    const transcript = await until(() => byLabel<HTMLTextAreaElement>('Transcript'), 'the voice page');
    type(transcript, 'Note: ');
    await until(() => button('Start recording'), 'the record button').then((b) => b.click());
    await until(() => handler.last('speech.start'), 'speech.start');
    expect(handler.last('speech.start')?.value).toMatchObject({ text: 'Note: ' });
    emit({ type: 'speech', text: 'Note: buy milk', status: 'Listening…', recording: true });
    await until(() => transcript.value === 'Note: buy milk', 'the transcript');
    expect(button('Stop recording')?.getAttribute('aria-pressed')).toBe('true');
    expect(transcript.readOnly).toBe(true);
  });

  const focusedOnly = 'texts are recorded while a Quorvel window has the focus';

  it('says so where the desktop shows copies only to the window in front', async () => {
    const handler = new RecordingHandler({
      bootstrap: () => bootstrap,
      'clipboard.history.read': () => ({ ok: true, entries: [], paused: false, sessionOnly: false, limit: 500, notice: '', background: false }),
    });
    mount(handler);
    emit({ type: 'navigate', route: 'clipboard' });
    await until(() => document.body.textContent?.includes(focusedOnly), 'the word on recording while focused');
  });

  it('shows the recorded history, searched and used by keyboard, and follows it live', async () => {
    const entry = (id: string, text: string, key = text.toLowerCase(), pinned = false) => ({ id, kind: 'text', text, key, pinned, copiedAt: 1 });
    let entries = [entry('3', 'third copy'), entry('2', 'Crème brûlée', 'creme brulee'), entry('1', 'first copy')];
    const handler = new RecordingHandler({
      bootstrap: () => bootstrap,
      'clipboard.history.read': () => ({ ok: true, entries, paused: false, sessionOnly: false, limit: 500, notice: '' }),
      chat: () => ({ ok: true, text: 'Hello, can you confirm?' }),
    });
    mount(handler);
    emit({ type: 'navigate', route: 'clipboard', draft: 'Bonjour, pouvez-vous confirmer ?' });
    const options = () => Array.from(document.querySelectorAll('[role="option"]')).map((o) => o.querySelector('.excerpt')?.textContent);
    await until(() => options().length === 3, 'the history');
    expect(options()).toEqual(['third copy', 'Crème brûlée', 'first copy']);
    expect(document.body.textContent).not.toContain(focusedOnly);
    const search = byLabel<HTMLInputElement>('Search clipboard history')!;
    expect(document.activeElement).toBe(search);

    const press = (key: string, ctrlKey = false) => search.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey, bubbles: true }));
    type(search as unknown as HTMLTextAreaElement, 'CRÈME');
    await until(() => options().length === 1, 'the filtered history');
    expect(options()).toEqual(['Crème brûlée']);
    press('Enter');
    await until(() => handler.last('clipboard.history.copy'), 'the copy back');
    expect(handler.last('clipboard.history.copy')?.value).toEqual({ id: '2' });

    type(search as unknown as HTMLTextAreaElement, '');
    await until(() => options().length === 3, 'the whole history');
    for (let i = 0; i < 3; i++) {
      press('ArrowDown');
      await settle();
    }
    press('p', true);
    await until(() => handler.last('clipboard.history.pin'), 'the pin');
    expect(handler.last('clipboard.history.pin')?.value).toEqual({ id: '1', pinned: true });
    press('Delete');
    await until(() => handler.last('clipboard.history.remove'), 'the removal');
    expect(handler.last('clipboard.history.remove')?.value).toEqual({ id: '1' });

    // A copy elsewhere while the page is shown.
    entries = [entry('4', 'fourth copy'), ...entries];
    emit({ type: 'clipboard', revision: 9 });
    await until(() => options()[0] === 'fourth copy', 'the live update');

    const draft = await until(() => (byLabel<HTMLTextAreaElement>('Draft')?.value ? byLabel<HTMLTextAreaElement>('Draft') : null), 'the draft');
    button('Copy draft', draft.closest('section')!)!.click();
    await until(() => handler.last('clipboard.write'), 'the write');
    expect(handler.last('clipboard.write')?.value).toEqual({ text: draft.value });
    await settle();
    button('Translate', draft.closest('section')!)!.click();
    await until(() => byLabel('Translation')?.textContent === 'Hello, can you confirm?', 'the translation');
    expect(handler.last('chat')?.value).toEqual({
      messages: [{ role: 'user', content: composeMessage('translate', 'Bonjour, pouvez-vous confirmer ?') }],
    });
  });

  it('draws a long history a batch at a time and keeps its rows across reads', async () => {
    const entry = (i: number, pinned = false) => {
      const text = `entry ${String(i).padStart(3, '0')} ${'long text '.repeat(100)}`;
      return { id: String(i), kind: 'text', text, key: text, pinned, copiedAt: 1 };
    };
    let entries = Array.from({ length: 100 }, (_, i) => entry(i));
    const handler = new RecordingHandler({
      bootstrap: () => bootstrap,
      'clipboard.history.read': () => ({ ok: true, entries, paused: false, sessionOnly: false, limit: 500, notice: '' }),
    });
    mount(handler);
    emit({ type: 'navigate', route: 'clipboard' });
    const options = () => Array.from(document.querySelectorAll('[role="option"]'));
    await until(() => options().length > 0, 'the history');
    expect(options().length).toBeLessThan(entries.length);
    expect(document.body.textContent).toContain(`${entries.length - options().length} more — type to narrow the list.`);
    // A row shows a clipped preview, not the whole text.
    expect(options()[0].querySelector('.excerpt')!.textContent!.length).toBeLessThan(entries[0].text.length / 2);

    const first = options().length;
    byLabel('Clipboard history')!.dispatchEvent(new Event('scroll'));
    await until(() => options().length > first, 'the next rows drawn by scrolling');

    // A read with new objects for the same entries, one of them now pinned: only that row changes.
    const kept = options()[1];
    entries = [entry(0, true), ...entries.slice(1).map((e) => ({ ...e }))];
    emit({ type: 'clipboard', revision: 2 });
    await until(() => options()[0].querySelector('.badge')?.textContent === 'Pinned', 'the pinned row');
    expect(options()[0].getAttribute('aria-label')).toMatch(/, pinned$/);
    expect(options()[1]).toBe(kept);

    const search = byLabel<HTMLInputElement>('Search clipboard history')!;
    type(search as unknown as HTMLTextAreaElement, 'ENTRY 09');
    await until(() => options().length === 10, 'the narrowed history');
    expect(document.body.textContent).not.toContain('type to narrow the list');
  });

  it('never shows a stored key and reports a refused save as it is', async () => {
    const refusal = 'Enter a valid endpoint and model in Settings. Use HTTPS, or HTTP for a local service.';
    const handler = new RecordingHandler({ bootstrap: () => bootstrap, 'config.save': () => ({ ok: false, error: refusal }) });
    mount(handler);
    const endpoint = await until(() => document.querySelector<HTMLInputElement>('input[type="url"]')?.value === 'https://ai.test/v1' && document.querySelector<HTMLInputElement>('input[type="url"]'), 'the endpoint');
    const key = document.querySelector<HTMLInputElement>('input[type="password"]')!;
    expect(key.value).toBe('');
    endpoint.value = 'https://other.test/v1';
    endpoint.dispatchEvent(new Event('input', { bubbles: true }));
    await settle();
    button('Save')!.click();
    await until(() => document.querySelector('[role="alert"]')?.textContent === refusal, 'the refusal');
    expect(handler.last('config.save')?.value).toEqual({ endpoint: 'https://other.test/v1', model: 'm', token: '' });
  });

  it('shows a change made elsewhere and saves only what the user changes', async () => {
    // Started before the setup guide's choices: the page's first copy is System and Violet.
    const handler = new RecordingHandler({
      bootstrap: () => ({ ok: true, state: { ...bootstrap.state, mode: 'system', palette: 'violet' } }),
      'search.web.read': () => ({ ok: true, webSearch: { engine: 'Google', showInstant: false } }),
      'search.scope.read': () => ({ ok: true, folders: ['/home/u'] }),
    });
    mount(handler);
    const radio = (name: string) => Array.from(document.querySelectorAll('[role="radio"]')).find((r) => r.textContent === name || r.getAttribute('aria-label') === name);
    const endpoint = await until(() => document.querySelector<HTMLInputElement>('input[type="url"]')?.value === 'https://ai.test/v1' && document.querySelector<HTMLInputElement>('input[type="url"]'), 'the first copy');
    expect(radio('Violet')?.getAttribute('aria-checked')).toBe('true');
    endpoint.value = 'https://typed.test/v1';
    endpoint.dispatchEvent(new Event('input', { bubbles: true }));
    await settle();

    emit({ type: 'settings', state: { ...bootstrap.state, mode: 'dark', palette: 'rose', webSearch: { engine: 'DuckDuckGo', showInstant: true }, folders: ['/srv'] } });
    await until(() => radio('Dark')?.getAttribute('aria-checked') === 'true', 'the stored mode');
    expect(radio('Rose')?.getAttribute('aria-checked')).toBe('true');
    const engine = Array.from(document.querySelectorAll('label')).find((l) => l.textContent?.startsWith('Search engine'))?.querySelector('select');
    expect(engine?.value).toBe('DuckDuckGo');
    expect(document.querySelector('.path')?.textContent).toBe('/srv');
    expect(endpoint.value).toBe('https://typed.test/v1');

    (radio('Light') as HTMLElement).click();
    await until(() => handler.last('appearance'), 'the save');
    expect(handler.last('appearance')?.value).toEqual({ mode: 'light' });
    await until(() => radio('Light')?.getAttribute('aria-checked') === 'true', 'the new mode');
    expect(radio('Rose')?.getAttribute('aria-checked')).toBe('true');
    const offer = document.querySelector<HTMLInputElement>('[data-route="settings"] input[type="checkbox"]:not([role])')!;
    offer.click();
    await until(() => handler.last('search.web.save'), 'the web search save');
    expect(handler.last('search.web.save')?.value).toEqual({ showInstant: false });
  });

  it('turns start at login on through the bridge and keeps the switch where it was when a change fails', async () => {
    const failure = 'Could not change start at login: Permission denied';
    let saves = 0;
    const handler = new RecordingHandler({
      bootstrap: () => bootstrap,
      'autostart.read': () => ({ ok: true, startAtLogin: false }),
      'autostart.save': (value) => (++saves === 1 ? { ok: true, startAtLogin: value?.startAtLogin } : { ok: false, error: failure }),
    });
    mount(handler);
    const toggle = await until(() => {
      const input = Array.from(document.querySelectorAll<HTMLInputElement>('input[role="switch"]')).find(
        (candidate) => candidate.closest('label')?.textContent === 'Start Quorvel at login',
      );
      return input && !input.disabled && input;
    }, 'the start-at-login switch');
    expect(toggle.closest('label')?.textContent).toBe('Start Quorvel at login');
    expect(toggle.checked).toBe(false);

    toggle.click();
    await until(() => toggle.checked && !toggle.disabled, 'the switch on');
    expect(handler.last('autostart.save')?.value).toEqual({ startAtLogin: true });

    toggle.click();
    await until(() => document.querySelector('[role="alert"]')?.textContent === failure, 'the failure');
    expect(handler.last('autostart.save')?.value).toEqual({ startAtLogin: false });
    expect(toggle.checked).toBe(true);
    expect(toggle.getAttribute('aria-checked')).toBe('true');
  });

  it('makes each radio group of Settings one Tab stop whose arrows choose', async () => {
    const handler = new RecordingHandler({ bootstrap: () => bootstrap });
    mount(handler);
    const group = await until(() => byLabel('Accent colour'), 'the accent choices');
    await until(() => group.querySelector('[aria-checked="true"]')?.getAttribute('aria-label') === 'Ocean', 'the stored palette');
    const stops = () => Array.from(document.querySelectorAll<HTMLElement>('[role="radio"]')).filter((radio) => radio.tabIndex === 0);
    expect(stops().map((radio) => radio.textContent || radio.getAttribute('aria-label'))).toEqual(['Dark', 'Ocean']);

    stops()[1].focus();
    stops()[1].dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
    await until(() => handler.last('appearance'), 'the choice saved');
    const next = document.activeElement as HTMLElement;
    // Only the palette the user changed is sent.
    expect(handler.last('appearance')?.value).toEqual({ palette: next.getAttribute('aria-label')!.toLowerCase() });
    await until(() => next.tabIndex === 0 && next.getAttribute('aria-checked') === 'true', 'the roving stop');
    expect(stops()).toHaveLength(2);

    byLabel<HTMLElement>('Appearance')!.querySelector<HTMLElement>('[tabindex="0"]')!
      .dispatchEvent(new KeyboardEvent('keydown', { key: 'Home', bubbles: true }));
    await until(() => (handler.last('appearance')?.value as { mode: string }).mode === 'system', 'the first mode');
  });
});
