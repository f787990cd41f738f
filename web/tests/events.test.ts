import { describe, expect, it } from 'vitest';
import { WorkspaceEvents, parseWorkspaceEvent } from '../src/workspace/events';

describe('workspace events', () => {
  it.each([
    [{ type: 'navigate', route: 'clipboard' }, { type: 'navigate', route: 'clipboard' }],
    [
      { type: 'navigate', route: 'assistant', draft: 'hi', action: 'explain', extra: 1 },
      { type: 'navigate', route: 'assistant', draft: 'hi', action: 'explain' },
    ],
    [{ type: 'navigate', route: 'search' }, null],
    [{ type: 'navigate', route: 'assistant', draft: 3 }, { type: 'navigate', route: 'assistant' }],
    [
      { type: 'speech', text: 'hello', status: 'Listening', recording: true },
      { type: 'speech', text: 'hello', status: 'Listening', recording: true },
    ],
    [{ type: 'speech', text: 'hello', status: 'Listening', recording: 'yes' }, null],
    [{ type: 'settings', state: { mode: 'dark' } }, { type: 'settings', state: { mode: 'dark' } }],
    [{ type: 'settings', state: 'dark' }, null],
    [{ type: 'other' }, null],
    ['navigate', null],
    [null, null],
  ])('%j parses to %j', (detail, expected) => {
    expect(parseWorkspaceEvent(detail)).toEqual(expected);
  });

  it('holds events that arrive before the page subscribes and delivers them in order', () => {
    const target = new EventTarget();
    const events = new WorkspaceEvents(target);
    const fire = (detail: unknown) => target.dispatchEvent(new CustomEvent('halvane:workspace', { detail }));
    fire({ type: 'navigate', route: 'voice' });
    fire({ type: 'navigate', route: 'assistant', draft: 'x' });
    const seen: unknown[] = [];
    events.subscribe((event) => seen.push(event));
    fire({ type: 'speech', text: '', status: 'Stopped', recording: false });
    expect(seen).toEqual([
      { type: 'navigate', route: 'voice' },
      { type: 'navigate', route: 'assistant', draft: 'x' },
      { type: 'speech', text: '', status: 'Stopped', recording: false },
    ]);
  });
});
