import { render } from 'preact';
import { findMessageHandler } from '../common/bridge';
import { EditorApp } from './app';
import { KeyboardSession } from './keyboard_session';
import { Native } from './native';
import { applyAppearance } from './appearance';
import { focusFirstInput } from '../workspace/first_input';
import './editor.css';

interface EditorWindow {
  nativeKeyboardReport?: (number: number, payload: number[]) => void;
  nativeKeyboardDisconnected?: () => void;
  __halvaneAppearance?: unknown;
  HalvaneAppearance?: { apply(appearance: unknown): void };
}

export function start(win: Window): HTMLElement | null {
  const host = win as unknown as EditorWindow;
  const root = win.document.documentElement;
  const native = new Native(findMessageHandler(win, 'keyboard'));
  const session = new KeyboardSession({ send: (bytes) => native.send(bytes) });

  host.nativeKeyboardReport = (number, payload) => session.report(number, payload);
  host.HalvaneAppearance = { apply: (appearance) => applyAppearance(root, appearance) };
  applyAppearance(root, host.__halvaneAppearance);
  // The workspace hides the editor's view on every page but Devices; hidden, it is neither focusable
  // nor read out.
  const follow = () => (root.inert = win.document.visibilityState === 'hidden');
  win.document.addEventListener('visibilitychange', follow);
  follow();

  const page = win.document.getElementById('editor');
  if (page) render(<EditorApp native={native} session={session} onDisconnect={(handler) => (host.nativeKeyboardDisconnected = handler)} />, page);
  // Given the keyboard as it loads, the page starts at Connect. Later the application starts it there when
  // it shows the devices page; Tab arriving from the workspace page goes to the first or last control.
  if (win.document.hasFocus()) focusFirstInput(win.document);
  return page;
}
