import { render } from 'preact';
import { EditorApp } from './app';
import { KeyboardSession } from './keyboard_session';
import { Native, nativeHandler } from './native';
import { applyAppearance } from './appearance';
import { focusFirstInput } from '../workspace/first_input';
import './editor.css';

interface EditorWindow {
  nativeKeyboardReport?: (number: number, payload: number[]) => void;
  nativeKeyboardDisconnected?: () => void;
  __halvaneAppearance?: unknown;
  HalvaneAppearance?: { apply(appearance: unknown): void };
}

const host = window as unknown as EditorWindow;
const native = new Native(nativeHandler());
const session = new KeyboardSession({ send: (bytes) => native.send(bytes) });

host.nativeKeyboardReport = (number, payload) => session.report(number, payload);
host.HalvaneAppearance = { apply: (appearance) => applyAppearance(document.documentElement, appearance) };
applyAppearance(document.documentElement, host.__halvaneAppearance);

// The application gives this view the keyboard when it shows the devices page: it starts at Connect
// unless the user was already somewhere in the page.
window.addEventListener('focus', () => {
  if (!document.activeElement || document.activeElement === document.body) focusFirstInput(document);
});

const root = document.getElementById('editor');
if (root)
  render(<EditorApp native={native} session={session} onDisconnect={(handler) => (host.nativeKeyboardDisconnected = handler)} />, root);
