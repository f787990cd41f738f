// Figures for the workspace page: compressed size, and the time from loading the document to
// "bootstrap" sent in headless Chromium (the application's view is WebKit: an indication only).
// Usage: node tools/measure.mjs <folder with workspace.js and workspace.css>
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { runChromium, workspaceDocument } from './harness.mjs';

const resources = resolve(process.argv[2] ?? '');
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const titleOf = (dom) => /<title>([^<]*)<\/title>/.exec(dom)?.[1] ?? '';

const files = ['workspace.js', 'workspace.css'].map((name) => readFileSync(join(resources, name)));
const gzip = files.reduce((sum, bytes) => sum + gzipSync(bytes, { level: 9 }).length, 0);
console.log(`size: ${files.reduce((s, b) => s + b.length, 0)} bytes, ${gzip} bytes gzip`);

const bootstrapStandIn = `
window.webkit = { messageHandlers: { workspace: { postMessage(body) {
  if (body.action === 'bootstrap') document.title = String(performance.now());
  return Promise.resolve({ ok: true, state: { mode: 'light', palette: 'violet' } });
} } } };`;
const loads = [];
for (let i = 0; i < 10; i++) loads.push(Number(titleOf(runChromium(workspaceDocument(resources, bootstrapStandIn), ['--dump-dom']))));
console.log(`load to bootstrap: median ${median(loads).toFixed(1)} ms of ${loads.length}`);
