import { describe, expect, it } from 'vitest';
import { Bridge, bridgeMissing, incompleteReply } from '../src/workspace/bridge';
import { RecordingHandler } from './support/recording_handler';

describe('bridge requests', () => {
  it('posts the envelope and passes the reply through', async () => {
    const handler = new RecordingHandler({ 'clipboard.read': () => ({ ok: true, text: 'abc' }) });
    const bridge = new Bridge(handler);
    expect(await bridge.send('clipboard.read')).toEqual({ ok: true, text: 'abc' });
    await bridge.send('route', { route: 'voice' });
    expect(handler.posts).toEqual([{ action: 'clipboard.read' }, { action: 'route', value: { route: 'voice' } }]);
  });

  it.each([
    ['a rejected post (refused sender)', () => Promise.reject(new Error('unauthorized')), 'unauthorized'],
    ['a failure reply', () => ({ ok: false, error: 'Window closed.' }), 'Window closed.'],
    ['a failure without a sentence', () => ({ ok: false }), incompleteReply],
    ['no reply object', () => undefined, incompleteReply],
  ])('turns %s into a failure the page shows', async (_name, answer, error) => {
    const bridge = new Bridge(new RecordingHandler({ chat: answer }));
    expect(await bridge.send('chat', { messages: [] })).toEqual({ ok: false, error });
  });

  it('fails every request when the page runs outside the application', async () => {
    expect(await new Bridge(undefined).send('bootstrap')).toEqual({ ok: false, error: bridgeMissing });
  });

  it('refuses an action name outside the shared list before posting', async () => {
    await expect(new Bridge(new RecordingHandler()).send('Bootstrap')).rejects.toThrow('unknown workspace action');
  });
});
