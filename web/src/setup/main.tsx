import { render } from 'preact';
import { SetupController, installGlobals, type Post } from './setup_state';
import { SetupPage } from './page';
import '../workspace/workspace.css';
import './setup.css';

interface Handler {
  postMessage(body: unknown): Promise<unknown> | unknown;
}

function findHandler(win: Window): Handler | undefined {
  const webkit = (win as unknown as { webkit?: { messageHandlers?: Record<string, Handler> } }).webkit;
  return webkit?.messageHandlers?.setup;
}

const handler = findHandler(window);
// Messages are never answered: whatever the post's promise does is of no interest.
const post: Post = (body) => {
  try {
    Promise.resolve(handler?.postMessage(body)).catch(() => {});
  } catch {
    // no handler: the page is open outside the program
  }
};

const root = document.getElementById('setup')!;
const dark = window.matchMedia('(prefers-color-scheme: dark)');
const controller = new SetupController(post, () => draw());
function draw() {
  render(<SetupPage controller={controller} state={controller.state} systemDark={dark.matches} />, root);
}
dark.addEventListener('change', draw);
installGlobals(window, controller);
draw();
controller.start();
