// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { start as startSetup } from '../src/setup/start';
import { start as startEditor } from '../src/editor/start';
import { RecordingHandler } from './support/recording_handler';
import { mountPage, until } from './support/mounted_page';

// The setup guide and the keyboard editor as the application loads them, each with its own handler.
function mount(start: (win: Window) => HTMLElement | null, id: string, handlers: Record<string, RecordingHandler>) {
  document.documentElement.removeAttribute('data-theme');
  mountPage(start, id, handlers);
}

const page = window as unknown as Record<string, (value?: unknown) => void>;
const theme = () => [document.documentElement.dataset.theme, document.documentElement.style.getPropertyValue('--on-accent')];

describe('the setup guide', () => {
  it('says it is ready through its own handler and shows the configuration the application sends', async () => {
    const setup = new RecordingHandler();
    const workspace = new RecordingHandler();
    mount(startSetup, 'setup', { setup, workspace });
    expect(setup.actions()).toEqual(['ready']);
    expect(workspace.posts).toEqual([]);

    page.setupConfig({ shortcut: true, mode: 'dark', palette: 'amber', language: 'en-US' });
    await until(() => document.querySelector('h1')?.textContent === 'Welcome to Quorvel', 'the first step');
    await until(() => theme()[0] === 'dark', 'the dark theme');
    expect(theme()[1]).toBe('#111111');
    expect(document.querySelector<HTMLInputElement>('input[value="dark"]')?.checked).toBe(true);

    // Sent again from elsewhere while the guide is open: shown at once.
    page.setupConfig({ mode: 'light' });
    await until(() => document.querySelector<HTMLInputElement>('input[value="light"]')?.checked, 'the new mode');
    await until(() => theme()[0] === 'light', 'the light theme');
  });
});

describe('the keyboard editor', () => {
  it('reads the profiles through its own handler and marks the theme the application gives it', async () => {
    const keyboard = new RecordingHandler({
      'profiles.read': () => ({
        ok: true, profiles: { version: 1, enabled: false, defaultLayer: 0, applications: [] }, revision: 1, loadError: false,
        foregroundSupported: true, observed: [], foreground: null, deviceApplied: false,
      }),
    });
    (window as unknown as Record<string, unknown>).__halvaneAppearance = { mode: 'dark', accent: '#f0b429' };
    mount(startEditor, 'editor', { keyboard });
    expect(theme()).toEqual(['dark', '#111111']);
    await until(() => document.querySelector('[aria-label="Default layer"]'), 'the application layers');
    expect(keyboard.actions()).toEqual(['profiles.read']);
    expect(document.querySelector('[aria-label="Connect keyboard"]')).toBeTruthy();

    page.HalvaneAppearance.apply({ mode: 'light', accent: '#6650bd' });
    expect(theme()).toEqual(['light', '#ffffff']);
    page.HalvaneAppearance.apply({ mode: 'dim', accent: 'red' });
    expect(theme()).toEqual(['light', '#ffffff']);
  });

  it('is inert while the workspace hides its view', async () => {
    mount(startEditor, 'editor', { keyboard: new RecordingHandler() });
    const show = (state: 'visible' | 'hidden') => {
      Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    expect(document.documentElement.inert).toBe(false);
    show('hidden');
    expect(document.documentElement.inert).toBe(true);
    show('visible');
    expect(document.documentElement.inert).toBe(false);
  });
});
