// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { SetupController, installGlobals, languageOptions, readConfig, type Post } from '../src/setup/setup_state';

function recorded() {
  const posts: { action: string; value?: unknown }[] = [];
  const post: Post = (body) => posts.push(body);
  return { posts, controller: new SetupController(post) };
}

describe('setup guide', () => {
  it('reads the configuration, keeping known values for wrong fields', () => {
    const config = readConfig({ shortcut: true, mode: 'dark', palette: 'ocean', language: 'zh-CN' }, null);
    expect(config).toEqual({ shortcut: true, mode: 'dark', palette: 'ocean', language: 'zh-CN', missingModels: [] });
    expect(readConfig({ shortcut: 'yes', mode: 'dim', palette: 'nope', language: 'fr-FR', missingModels: 'zh-CN' }, config)).toEqual(config);
    expect(readConfig(null, null)).toEqual({
      shortcut: false,
      mode: 'system',
      palette: 'violet',
      language: 'en-US',
      missingModels: [],
    });
  });

  it('marks a speech language whose model is not installed', () => {
    const config = readConfig({ missingModels: ['zh-CN', 'fr-FR', 7] }, null);
    expect(config.missingModels).toEqual(['zh-CN']);
    expect(languageOptions(config)).toEqual([
      { id: 'en-US', label: 'English (United States)' },
      { id: 'zh-CN', label: 'Chinese (Simplified) — speech model not installed' },
    ]);
  });

  it('reports each step it moves to and finishes only from the last', () => {
    const { posts, controller } = recorded();
    controller.start();
    controller.finish();
    controller.back();
    for (let i = 0; i < 6; i++) controller.next();
    controller.openDevices();
    expect(posts).toEqual([
      { action: 'ready' },
      { action: 'step', value: 1 },
      { action: 'step', value: 2 },
      { action: 'step', value: 3 },
      { action: 'step', value: 4 },
      { action: 'devices' },
    ]);
  });

  it('sends each choice and shows it at once', () => {
    const { posts, controller } = recorded();
    controller.configure({ shortcut: false, mode: 'system', palette: 'violet', language: 'en-US' });
    controller.chooseMode('dark');
    controller.choosePalette('rose');
    controller.chooseLanguage('zh-CN');
    expect(posts.map((p) => [p.action, p.value])).toEqual([
      ['appearance', 'dark'],
      ['palette', 'rose'],
      ['speech', 'zh-CN'],
    ]);
    expect(controller.state.config).toEqual({
      shortcut: false,
      mode: 'dark',
      palette: 'rose',
      language: 'zh-CN',
      missingModels: [],
    });
  });

  it('answers the application through the globals it calls', () => {
    const { posts, controller } = recorded();
    installGlobals(window, controller);
    const page = window as unknown as Record<string, (value?: unknown) => void>;
    page.setupConfig({ shortcut: false, mode: 'light', palette: 'amber', language: 'en-US' });
    controller.retry();
    expect(controller.state.retrying).toBe(true);
    page.setupConfig({ shortcut: true });
    expect(controller.state.config?.shortcut).toBe(true);
    expect(controller.state.retrying).toBe(false);
    page.setupShortcut();
    expect(controller.state.shortcutPressed).toBe(true);

    // The application's "step=N;render()", as a classic script would run it.
    new Function('step=3;render()').call(window);
    expect(controller.state.step).toBe(3);
    new Function('step=9;render()').call(window);
    expect(controller.state.step).toBe(3);
    expect(posts.map((p) => p.action)).toEqual(['retry']);
  });

  it('offers the desktop shortcut only when the application can add it, and once', () => {
    const { posts, controller } = recorded();
    controller.addDesktopShortcut();
    controller.desktopShortcutReport({ available: true });
    controller.addDesktopShortcut();
    controller.addDesktopShortcut();
    expect(controller.state.desktopShortcut.adding).toBe(true);
    controller.desktopShortcutReport({ available: true, result: 'added' });
    expect(controller.state.desktopShortcut).toEqual({ available: true, result: 'added', adding: false });
    expect(posts.map((p) => p.action)).toEqual(['desktopShortcut']);
  });
});
