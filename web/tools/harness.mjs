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
