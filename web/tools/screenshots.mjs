// Renders the built workspace page in headless Chromium, each page in light and dark and at the
// narrow size, with a stand-in for the application's message handler, and writes PNGs.
// Usage: node tools/screenshots.mjs <folder with workspace.js and workspace.css> <output folder>
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [resources, output] = process.argv.slice(2).map((p) => resolve(p));
if (!resources || !output) throw new Error('usage: screenshots.mjs RESOURCES OUTPUT');
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

const script = readFileSync(join(resources, 'workspace.js'), 'utf8').replaceAll('</script', '<\\/script');
const style = readFileSync(join(resources, 'workspace.css'), 'utf8');

// Answers like the application would, then plays the part of a user on the chosen page.
const standIn = (route, mode) => `
(() => {
  const answers = {
    bootstrap: { ok: true, state: { platform: 'Linux', endpoint: 'https://api.example.com/v1', model: 'gpt-4o-mini', mode: '${mode}', palette: 'violet', speech: 'system' } },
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
  };
  window.addEventListener('load', () => setTimeout(act['${route}'], 30));
})();`;

const page = (route, mode) =>
  "<!doctype html><html><head><meta charset='utf-8'><meta name='viewport' content='width=device-width,initial-scale=1'><style>" +
  style + "</style></head><body><div id='react-app'></div><script>" + standIn(route, mode) + '</script><script>' + script +
  '</script></body></html>';

mkdirSync(output, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'workspace-shots-'));
try {
  const shots = [];
  for (const route of ['assistant', 'clipboard', 'voice', 'settings']) {
    for (const mode of ['light', 'dark']) shots.push({ route, mode, size: '1080,740', name: `${route}-${mode}` });
  }
  shots.push({ route: 'assistant', mode: 'dark', size: '700,640', name: 'assistant-narrow-dark' });
  shots.push({ route: 'settings', mode: 'light', size: '700,640', name: 'settings-narrow-light' });
  for (const shot of shots) {
    const html = join(work, `${shot.name}.html`);
    writeFileSync(html, page(shot.route, shot.mode));
    const profile = mkdtempSync(join(work, 'profile-'));
    execFileSync(chromium, [
      '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--hide-scrollbars', `--user-data-dir=${profile}`,
      `--window-size=${shot.size}`, '--virtual-time-budget=2000', `--screenshot=${join(output, `${shot.name}.png`)}`,
      `file://${html}`,
    ], { stdio: ['ignore', 'ignore', 'pipe'], timeout: 60_000 });
    console.log(`${shot.name}.png`);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
