import { render } from 'preact';
import { findMessageHandler } from '../common/bridge';
import { Bridge } from './bridge';
import { WorkspaceEvents } from './events';
import { App } from './app';
import './workspace.css';

// The listener goes in before "bootstrap" is sent: the application flushes the events it held
// right after answering it.
export function start(win: Window): HTMLElement | null {
  // The application's document names neither its language nor itself; assistive technology wants both.
  win.document.documentElement.lang ||= 'en';
  win.document.title ||= 'Quorvel';
  const events = new WorkspaceEvents(win);
  const bridge = new Bridge(findMessageHandler(win, 'workspace'));
  const started = bridge.send('bootstrap');
  const root = win.document.getElementById('react-app');
  if (root) render(<App bridge={bridge} events={events} started={started} win={win} />, root);
  return root;
}
