// Shared by the preview tools: the workspace document as the application generates it, with a
// stand-in script placed before the page's own, and headless Chromium to load it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function workspaceDocument(resources, standIn) {
  const script = readFileSync(join(resources, 'workspace.js'), 'utf8').replaceAll('</script', '<\\/script');
  const style = readFileSync(join(resources, 'workspace.css'), 'utf8');
  return (
    "<!doctype html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width,initial-scale=1'><style>" +
    style + "</style></head><body><div id='react-app'></div><script>" + standIn + '</script><script>' + script +
    '</script></body></html>'
  );
}

// Loads the document in a fresh profile; `extra` adds --screenshot or --dump-dom. Returns stdout.
export function runChromium(html, extra) {
  const work = mkdtempSync(join(tmpdir(), 'workspace-page-'));
  try {
    const file = join(work, 'page.html');
    writeFileSync(file, html);
    return execFileSync(process.env.CHROMIUM ?? '/usr/bin/chromium', [
      '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--hide-scrollbars', `--user-data-dir=${join(work, 'profile')}`,
      ...extra, `file://${file}`,
    ], { stdio: ['ignore', 'pipe', 'pipe'], timeout: 60_000, encoding: 'utf8' });
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// Answers like the application would, then plays the part of a user on the chosen page.
export const workspaceStandIn = (route, mode, palette = 'violet') => `
(() => {
  const answers = {
    bootstrap: { ok: true, state: { platform: 'Linux', endpoint: 'https://api.example.com/v1', model: 'gpt-4o-mini', mode: '${mode}', palette: '${palette}', speech: 'system' } },
    'snippets.read': { ok: true, snippets: [
      { id: 'a', title: 'Meeting follow-up', text: 'Thanks for the meeting today. Here are the notes and next steps.' },
      { id: 'b', title: 'Address', text: '12 Harbour Street, Leith' } ] },
    'clipboard.read': { ok: true, text: 'git log --oneline --graph --decorate' },
    'search.web.read': { ok: true, webSearch: { engine: 'DuckDuckGo', showInstant: true } },
    'search.scope.read': { ok: true, folders: ['/home/ada', '/home/ada/Projects'] },
    chat: { ok: true, text: 'A **closure** captures variables from the scope where it was created.\\n\\n' +
      '\`\`\`js\\nfunction counter() {\\n  let n = 0;\\n  return () => ++n;\\n}\\n\`\`\`\\n\\n' +
      '- Each call to \`counter()\` makes a fresh \`n\`.\\n- See [MDN](https://developer.mozilla.org/) for more.' },
  };
  window.webkit = { messageHandlers: { workspace: { postMessage(body) {
    const reply = answers[body.action] ?? { ok: true };
    if (body.action === 'bootstrap') setTimeout(() => emit({ type: 'navigate', route: '${route}' }), 0);
    return Promise.resolve(reply);
  } } } };
  const emit = (detail) => window.dispatchEvent(new CustomEvent('halvane:workspace', { detail }));
  const act = {
    assistant() {
      emit({ type: 'navigate', route: 'assistant', draft: 'What is a closure in JavaScript?', action: 'explain' });
      setTimeout(() => document.querySelector('.composer .primary').click(), 50);
      setTimeout(() => emit({ type: 'navigate', route: 'assistant', draft: 'Make it shorter', action: 'ask' }), 150);
    },
    clipboard() { emit({ type: 'navigate', route: 'clipboard', draft: 'Bonjour, pouvez-vous confirmer la réunion de demain ?' }); },
    voice() { emit({ type: 'speech', text: 'Remind me to send the quarterly report before Friday', status: 'Listening…', recording: true }); },
    settings() {},
    devices() {},
  };
  // A tool that shows several pages in one document plays each part itself.
  window.standIn = { emit, act };
  window.addEventListener('load', () => setTimeout(act['${route}'], 30));
})();`;

// Debian's Chromium driven through the DevTools protocol, in a fresh profile that is removed on close.
export async function launchChromium() {
  const { chromium } = await import('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'quorvel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
