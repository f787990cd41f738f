import { render } from 'preact';
import { findMessageHandler } from '../common/bridge';
import { SetupController, installGlobals, type Post } from './setup_state';
import { SetupPage } from './page';
import '../workspace/workspace.css';
import './setup.css';

export function start(win: Window): HTMLElement | null {
  const handler = findMessageHandler(win, 'setup');
  // Messages are never answered: whatever the post's promise does is of no interest.
  const post: Post = (body) => {
    try {
      Promise.resolve(handler?.postMessage(body)).catch(() => {});
    } catch {
      // no handler: the page is open outside the program
    }
  };

  const root = win.document.getElementById('setup');
  if (!root) return null;
  const dark = win.matchMedia('(prefers-color-scheme: dark)');
  const controller = new SetupController(post, () => draw());
  const draw = () => render(<SetupPage controller={controller} state={controller.state} systemDark={dark.matches} />, root);
  dark.addEventListener('change', draw);
  installGlobals(win, controller);
  draw();
  controller.start();
  return root;
}
