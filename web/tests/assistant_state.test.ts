import { describe, expect, it } from 'vitest';
import { type AssistantEvent, type AssistantState, assistantReducer, initialAssistant } from '../src/workspace/assistant_state';
import { failures } from '../src/workspace/conversation';

const run = (events: AssistantEvent[], from: AssistantState = initialAssistant) => events.reduce(assistantReducer, from);

const image = 'data:image/png;base64,iVBORw0KGgo=';
const typed: AssistantEvent[] = [
  { type: 'choose', action: 'summarize' },
  { type: 'edit', text: 'long text' },
  { type: 'captured', reply: { ok: true, image, cancelled: false } },
];
const sent: AssistantEvent = { type: 'sent', message: { role: 'user', content: 'composed', image } };

describe('assistant turns', () => {
  it('clears the composer while a turn runs and records the exchange on success', () => {
    const running = run([...typed, sent]);
    expect(running.draft).toEqual({ text: '', action: 'ask', image: null });
    const done = assistantReducer(running, { type: 'answered', chat: 0, reply: { ok: true, text: '**Done**' } });
    expect(done.history).toEqual([
      { role: 'user', content: 'composed', image },
      { role: 'assistant', content: '**Done**' },
    ]);
    expect(done.sending).toBeNull();
    expect(done.error).toBeNull();
  });

  it.each([
    ['a service failure', 'The service did not return complete text. Try again.'],
    ['a cancellation', failures.cancelled],
  ])('keeps the draft, action and screenshot after %s and shows the sentence as it is', (_name, error) => {
    const after = run([...typed, sent, { type: 'answered', chat: 0, reply: { ok: false, error } }]);
    expect(after.draft).toEqual({ text: 'long text', action: 'summarize', image });
    expect(after.error).toBe(error);
    expect(after.history).toEqual([]);
  });

  it('treats a success without text as a failure rather than an empty answer', () => {
    const after = run([...typed, sent, { type: 'answered', chat: 0, reply: { ok: true } }]);
    expect(after.history).toEqual([]);
    expect(after.draft.text).toBe('long text');
  });

  it('ignores the answer to a conversation abandoned with New chat and hands its draft back', () => {
    const abandoned = run([...typed, sent, { type: 'newChat' }]);
    expect(abandoned.draft.text).toBe('long text');
    const late = assistantReducer(abandoned, { type: 'answered', chat: 0, reply: { ok: true, text: 'late' } });
    expect(late.history).toEqual([]);
  });

  it('puts a navigation draft in the composer with its action, for review', () => {
    const state = run([{ type: 'navigate', draft: ' selected text ', action: 'explain' }]);
    expect(state.draft).toMatchObject({ text: ' selected text ', action: 'explain' });
    expect(run([{ type: 'navigate', draft: 'x', action: 'bogus' }]).draft.action).toBe('ask');
  });

  it('lets a draft handed over during a running turn survive that turn being cancelled', () => {
    const state = run([
      ...typed,
      sent,
      { type: 'navigate', draft: 'from the launcher', action: 'polish' },
      { type: 'answered', chat: 0, reply: { ok: false, error: failures.cancelled } },
    ]);
    expect(state.draft).toMatchObject({ text: 'from the launcher', action: 'polish' });
  });
});

describe('screenshots', () => {
  it('drops the preview when the selection is dismissed, since the held image is cleared', () => {
    const state = run([...typed, { type: 'captured', reply: { ok: true, image: null, cancelled: true } }]);
    expect(state.draft.image).toBeNull();
    expect(state.capturing).toBe(false);
  });

  it('keeps the previous preview and shows the error when the capture fails', () => {
    const state = run([...typed, { type: 'captureStarted' }, { type: 'captured', reply: { ok: false, error: 'Screen capture failed.' } }]);
    expect(state.draft.image).toBe(image);
    expect(state.error).toBe('Screen capture failed.');
  });
});
