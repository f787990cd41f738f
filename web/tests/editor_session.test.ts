import { afterEach, describe, expect, it, vi } from 'vitest';
import { KeyboardSession } from '../src/editor/keyboard_session';
import { Command, checksum, decode } from '../src/editor/protocol';

// A keyboard of 2 layers, 1 row, 2 columns that answers like the firmware, after a tick.
function firmware() {
  const keys = [[[4, 5]], [[6, 7]]];
  const sent: number[][] = [];
  let committed = 0;
  let session: KeyboardSession;
  const reply = (command: number, data: number[]) => {
    const bytes = new Array(63).fill(0);
    [command, 0, ...data].forEach((b, i) => (bytes[i] = b));
    bytes[62] = checksum(bytes);
    setTimeout(() => session.report(3, bytes), 0);
  };
  const transport = {
    send: async (bytes: number[]) => {
      sent.push(bytes);
      const [command, a, b, c, hi, lo] = bytes;
      if (command === Command.version) reply(command, [1]);
      if (command === Command.layerCount) reply(command, [2, 1, 2]);
      if (command === Command.readKey) reply(command, [a, b, c, keys[a][b][c] >> 8, keys[a][b][c] & 0xff]);
      if (command === Command.writeKey) (keys[a][b][c] = (hi << 8) | lo), reply(command, [a, b, c]);
      if (command === Command.commit) committed++, reply(command, []);
      return true;
    },
  };
  session = new KeyboardSession(transport, 50);
  return { session, sent, keys, committed: () => committed };
}

afterEach(() => vi.useRealTimers());

describe('keyboard session', () => {
  it('reads the key map and writes back only the changed keys, then commits', async () => {
    const keyboard = firmware();
    const geometry = await keyboard.session.handshake();
    expect(geometry).toEqual({ layers: 2, rows: 1, columns: 2 });
    const saved = await keyboard.session.readKeyMap(geometry);
    expect(saved).toEqual([[[4, 5]], [[6, 7]]]);

    const edited = [[[4, 0x29]], [[6, 7]]];
    keyboard.sent.length = 0;
    expect(await keyboard.session.writeChanges(saved, edited)).toBe(1);
    expect(keyboard.sent.map((bytes) => decode(bytes)?.command ?? bytes[0])).toEqual([Command.writeKey, Command.commit]);
    expect(keyboard.keys[0][0][1]).toBe(0x29);
    expect(keyboard.committed()).toBe(1);
    expect(await keyboard.session.writeChanges(edited, edited)).toBe(0);
  });

  it('ignores answers to other commands, fails on silence and on removal', async () => {
    vi.useFakeTimers();
    const silent = new KeyboardSession({ send: async () => true }, 1000);
    const waiting = silent.request([Command.version, ...new Array(62).fill(0)]);
    const stray = new Array(63).fill(0);
    stray[0] = Command.commit;
    stray[62] = Command.commit;
    silent.report(3, stray);
    silent.report(4, stray);
    const failed = expect(waiting).rejects.toThrow('The keyboard did not answer.');
    await vi.advanceTimersByTimeAsync(1000);
    await failed;

    const gone = silent.request([Command.version, ...new Array(62).fill(0)]);
    await vi.advanceTimersByTimeAsync(0);  // the request is now in flight
    silent.disconnected();
    await expect(gone).rejects.toThrow('disconnected');
  });

  it('turns a refused send or an error status into a failure', async () => {
    const refusing = new KeyboardSession({ send: async () => Promise.reject(new Error('invalid-checksum')) }, 50);
    await expect(refusing.request([Command.commit, ...new Array(62).fill(0)])).rejects.toThrow('invalid-checksum');

    const session: KeyboardSession = new KeyboardSession(
      {
        send: async (bytes) => {
          const answer = new Array(63).fill(0);
          answer[0] = bytes[0];
          answer[1] = 3;
          answer[62] = bytes[0] ^ 3;
          setTimeout(() => session.report(3, answer), 0);
          return true;
        },
      },
      50,
    );
    await expect(session.request([Command.commit, ...new Array(62).fill(0)])).rejects.toThrow('could not store');
  });
});
