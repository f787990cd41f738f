// Renders the built workspace page in headless Chromium, each page in light and dark and at the
// narrow size, with a stand-in for the application's message handler, and writes PNGs.
// Usage: node tools/screenshots.mjs <folder with workspace.js and workspace.css> <output folder>
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { runChromium, workspaceDocument } from './harness.mjs';

const [resources, output] = process.argv.slice(2).map((p) => resolve(p));
if (!resources || !output) throw new Error('usage: screenshots.mjs RESOURCES OUTPUT');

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

mkdirSync(output, { recursive: true });
const shots = [];
for (const route of ['assistant', 'clipboard', 'voice', 'settings']) {
  for (const mode of ['light', 'dark']) shots.push({ route, mode, size: '1080,740', name: `${route}-${mode}` });
}
shots.push({ route: 'assistant', mode: 'dark', size: '700,640', name: 'assistant-narrow-dark' });
shots.push({ route: 'settings', mode: 'light', size: '700,640', name: 'settings-narrow-light' });
for (const shot of shots) {
  runChromium(workspaceDocument(resources, standIn(shot.route, shot.mode)), [
    `--window-size=${shot.size}`, '--virtual-time-budget=2000', `--screenshot=${join(output, `${shot.name}.png`)}`,
  ]);
  console.log(`${shot.name}.png`);
}
