// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { type Outcome, type Setting, confirmationLifetimeMs, useSetting } from '../src/common/setting';

let shown: Setting<string> | null = null;
const saves: string[] = [];
let answer: (value: string) => Outcome<string> = (value) => ({ ok: true, value: value.trim() });

function Field({ stored }: { stored: string }) {
  shown = useSetting({ stored, save: async (value) => (saves.push(value), answer(value)), savedMessage: 'Saved.' });
  return null;
}

const root = document.createElement('div');
const draw = (stored: string) => act(() => render(<Field stored={stored} />, root));
const setting = () => shown!;

afterEach(() => {
  render(null, root);
  saves.length = 0;
  answer = (value) => ({ ok: true, value: value.trim() });
  vi.useRealTimers();
});

describe('a setting', () => {
  it('shows values from outside unless the user has an unsaved change, which a save then stores', async () => {
    await draw('first');
    expect(setting().value).toBe('first');
    await draw('second');
    expect(setting().value).toBe('second');

    await act(() => setting().edit(' mine '));
    await draw('third');
    expect(setting()).toMatchObject({ value: ' mine ', changed: true });

    await act(() => setting().save());
    expect(saves).toEqual([' mine ']);
    expect(setting()).toMatchObject({ value: 'mine', changed: false, note: { message: 'Saved.' } });
    await draw('fourth');
    expect(setting().value).toBe('fourth');
  });

  it('keeps the unsaved change and says why when a save is refused', async () => {
    answer = () => ({ ok: false, error: 'Enter a valid endpoint.' });
    await draw('stored');
    await act(() => setting().edit('typed'));
    await act(() => setting().save());
    expect(setting()).toMatchObject({ value: 'typed', changed: true, note: { error: 'Enter a valid endpoint.' } });
  });

  it('lets a confirmation go once it is old, but keeps an error', async () => {
    vi.useFakeTimers();
    await draw('stored');
    await act(() => setting().save('new'));
    await act(() => {
      vi.advanceTimersByTime(confirmationLifetimeMs - 1);
    });
    expect(setting().note).toEqual({ message: 'Saved.' });
    await act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(setting().note).toEqual({});

    await act(() => setting().show({ error: 'Could not save.' }));
    await act(() => {
      vi.advanceTimersByTime(confirmationLifetimeMs * 2);
    });
    expect(setting().note).toEqual({ error: 'Could not save.' });
  });
});
