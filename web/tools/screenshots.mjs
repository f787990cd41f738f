// Renders the built workspace page in headless Chromium, each page in light and dark and at the
// narrow size, with a stand-in for the application's message handler, and writes PNGs.
// Usage: node tools/screenshots.mjs <folder with workspace.js and workspace.css> <output folder>
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { runChromium, workspaceDocument, workspaceStandIn as standIn } from './harness.mjs';

const [resources, output] = process.argv.slice(2).map((p) => resolve(p));
if (!resources || !output) throw new Error('usage: screenshots.mjs RESOURCES OUTPUT');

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
