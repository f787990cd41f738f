// Every page of the three front ends in Chromium, light and dark, with each palette, at rest and with
// every control hovered, focused and pressed: axe-core finds no violation (text contrast 4.5:1, 3:1
// when large, names, roles), and the boundary of each field and every focus indicator reach 3:1
// against what is behind them.
// Usage: QUORVEL_RESOURCES=<built Resources folder> node --test tests/browser/accessibility.mjs
import { after, before, describe, it } from 'node:test';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, workspaceDocument, workspaceStandIn } from '../../tools/harness.mjs';
import { controlBoundaries } from './boundaries.mjs';

const resources = resolve(process.env.QUORVEL_RESOURCES ?? '../build/Quorvel/Resources');
const palettes = JSON.parse(readFileSync(join(resources, 'palettes.json'), 'utf8'));
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const controls = 'button, a[href], input, select, textarea, [tabindex], label:has(input)';
const states = { rest: [], hover: ['hover'], focus: ['focus', 'focus-visible', 'focus-within'], pressed: ['hover', 'active'] };
const waitMs = 15_000;

// The keyboard editor as the host loads it: its assets inlined, the native style sheet appended.
function editorDocument() {
  const folder = join(resources, 'Editor');
  let html = readFileSync(join(folder, 'device.html'), 'utf8').replace("script-src 'self'", "script-src 'self' 'unsafe-inline'");
  for (const name of readdirSync(join(folder, 'assets'))) {
    const text = readFileSync(join(folder, 'assets', name), 'utf8');
    html = html
      .replace(`<script type="module" crossorigin src="./assets/${name}"></script>`, () => `<script type="module">${text.replaceAll('</script', '<\\/script')}</script>`)
      .replace(`<link rel="stylesheet" crossorigin href="./assets/${name}">`, () => `<style>${text}</style>`);
  }
  return html.replace('</head>', () => `<style>${readFileSync(join(resources, 'native-shell.css'), 'utf8')}</style></head>`);
}

// Placed first in the document: a page filled in with setContent runs no init scripts.
const withStandIn = (html, standIn) => html.replace('<head>', () => `<head><script>${standIn}</script>`);

const editorStandIn = (mode, accent) => `
  window.__halvaneAppearance = { mode: '${mode}', accent: '${accent}' };
  document.addEventListener('DOMContentLoaded', () => document.documentElement.classList.add('embedded-editor'));
  const snapshot = { ok: true, revision: 1, loadError: false, foregroundSupported: true, deviceApplied: false,
    profiles: { version: 1, enabled: true, defaultLayer: 0, applications: [{ id: 'org.gnome.TextEditor', name: 'Text Editor', layer: 1 }] },
    observed: [{ id: 'org.gnome.Terminal', name: 'Terminal' }], foreground: { id: 'org.gnome.Terminal', name: 'Terminal' } };
  window.webkit = { messageHandlers: { keyboard: { postMessage: (body) => Promise.resolve(body.action === 'select' ? null : snapshot) } } };`;

const setupStandIn = `window.webkit = { messageHandlers: { setup: { postMessage() {} } } };`;

// Each document: how to open it with the theme given, and its scenes: how to bring each one up and
// what shows it is ready. One document serves all its scenes, so the page and axe load once.
function documents(mode, palette) {
  const workspaceScenes = [
    ['assistant', '.markdown'],
    ['clipboard', 'textarea[aria-label="Draft"]:not(:placeholder-shown)'],
    ['voice', 'button[aria-pressed="true"].record'],
    ['settings', '.list-item .path'],
    ['devices', 'h1:text-is("Devices")'],
  ].map(([route, ready]) => ({
    name: route,
    show: (page) => page.evaluate((route) => {
      window.standIn.emit({ type: 'navigate', route });
      window.standIn.act[route]();
    }, route),
    ready,
  }));
  return [
    {
      name: 'workspace',
      open: (page) => page.setContent(workspaceDocument(resources, workspaceStandIn('devices', mode, palette.id))),
      scenes: workspaceScenes,
    },
    {
      name: 'setup guide',
      open: async (page) => {
        await page.addInitScript(setupStandIn);
        await page.goto(pathToFileURL(join(resources, 'Setup', 'index.html')).href);
        await page.evaluate((config) => {
          window.setupConfig(config);
          window.setupDesktopShortcut({ available: true });
        }, { shortcut: false, mode, palette: palette.id, language: 'en-US' });
      },
      scenes: [0, 1, 2, 3, 4].map((step) => ({
        name: `step ${step}`,
        show: (page) => page.evaluate((step) => new Function(`step=${step};render()`)(), step),
        ready: `.progress li:nth-child(${step + 1})[aria-current]`,
      })),
    },
    {
      name: 'keyboard editor',
      open: (page) => page.setContent(withStandIn(editorDocument(), editorStandIn(mode, palette[mode]))),
      scenes: [{ name: 'application layers', show: async () => {}, ready: '[aria-label="Layer for Terminal"]' }],
    },
  ];
}

async function forceState(session, root, pseudo) {
  const { nodeIds } = await session.send('DOM.querySelectorAll', { nodeId: root, selector: controls });
  await Promise.all(nodeIds.map((nodeId) => session.send('CSS.forcePseudoState', { nodeId, forcedPseudoClasses: pseudo })));
}

async function check(page, session, state) {
  const { root } = await session.send('DOM.getDocument', { depth: -1 });
  await forceState(session, root.nodeId, states[state]);
  const rules = state === 'rest'
    ? { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] }
    : { type: 'rule', values: ['color-contrast'] };
  const found = await page.evaluate(async ([rules, state]) => {
    const result = await window.axe.run(document, { runOnly: rules, resultTypes: ['violations'] });
    return result.violations.flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(' ')}: ${n.failureSummary.split('\n').slice(1).join(' ')}`));
  }, [rules, state]);
  found.push(...(await page.evaluate(controlBoundaries, state === 'focus')));
  await forceState(session, root.nodeId, []);
  return found;
}

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

// QUORVEL_A11Y_ONLY="dark, Amber" checks one theme alone.
const only = process.env.QUORVEL_A11Y_ONLY;
for (const mode of ['light', 'dark']) {
  for (const palette of palettes.filter((p) => !only || only === `${mode}, ${p.label}`)) {
    describe(`${mode}, ${palette.label}`, () => {
      for (const document of documents(mode, palette)) {
        it(document.name, async () => {
          const page = await browser.context.newPage();
          try {
            await page.emulateMedia({ colorScheme: mode, reducedMotion: 'reduce' });
            await document.open(page);
            // Colours are read after transitions, not halfway through one.
            await page.addStyleTag({ content: '*, *::before, *::after { transition: none !important; animation: none !important; }' });
            await page.evaluate(axeSource);
            const session = await page.context().newCDPSession(page);
            await session.send('DOM.enable');
            await session.send('CSS.enable');
            const problems = [];
            for (const scene of document.scenes) {
              await scene.show(page);
              await page.locator(scene.ready).first().waitFor({ timeout: waitMs });
              for (const state of Object.keys(states)) {
                for (const problem of await check(page, session, state)) problems.push(`${scene.name}, ${state}: ${problem}`);
              }
            }
            if (problems.length) throw new Error(`${problems.length} problems:\n${[...new Set(problems)].join('\n')}`);
          } finally {
            await page.close();
          }
        });
      }
    });
  }
}
