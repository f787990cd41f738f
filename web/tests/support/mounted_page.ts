import { render } from 'preact';
import { afterEach } from 'vitest';
import type { RecordingHandler } from './recording_handler';

// A front end started as the application starts it: an empty document with the element it renders
// into and the message handlers the host registers. Unmounted after each test.
let root: HTMLElement | null = null;

export function mountPage(start: (win: Window) => HTMLElement | null, id: string, handlers: Record<string, RecordingHandler>) {
  document.body.innerHTML = `<div id='${id}'></div>`;
  (window as unknown as { webkit: unknown }).webkit = { messageHandlers: handlers };
  root = start(window);
}

afterEach(() => {
  if (root) render(null, root);
  root = null;
});

export async function until<T>(probe: () => T | null | undefined | false, what: string): Promise<T> {
  for (let i = 0; i < 200; i++) {
    const value = probe();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error(`timed out waiting for ${what}`);
}
