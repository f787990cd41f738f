import { describe, expect, it } from 'vitest';
import {
  Command,
  checksum,
  decode,
  encode,
  geometryOf,
  keyCodeOf,
  readKeyRequest,
  switchLayerRequest,
  writeKeyRequest,
} from '../src/editor/protocol';

// A firmware answer: command, status, data, zeros, checksum.
function answer(command: number, status: number, data: number[] = []): number[] {
  const bytes = new Array(63).fill(0);
  [command, status, ...data].forEach((b, i) => (bytes[i] = b));
  bytes[62] = checksum(bytes);
  return bytes;
}

describe('vendor commands', () => {
  it('encodes the command, its arguments and the XOR checksum the native side checks', () => {
    const bytes = writeKeyRequest(2, 3, 4, 0x5102);
    expect(bytes).toHaveLength(63);
    expect(bytes.slice(0, 7)).toEqual([Command.writeKey, 2, 3, 4, 0x51, 0x02, 0]);
    expect(bytes[62]).toBe(Command.writeKey ^ 2 ^ 3 ^ 4 ^ 0x51 ^ 0x02);
    expect(readKeyRequest(1, 0, 5).slice(0, 4)).toEqual([Command.readKey, 1, 0, 5]);
    expect(switchLayerRequest(7)[62]).toBe(Command.switchLayer ^ 7);
    // Every payload's last byte is the XOR of the others, as the native framing requires.
    for (const bytes of [encode(Command.version), encode(Command.commit), switchLayerRequest(254)])
      expect(bytes.reduce((a, b) => a ^ b, 0)).toBe(0);
  });

  it('refuses values a byte cannot hold', () => {
    expect(() => switchLayerRequest(256)).toThrow(RangeError);
    expect(() => readKeyRequest(-1, 0, 0)).toThrow(RangeError);
    expect(() => writeKeyRequest(0, 0, 0, 0x10000)).toThrow(RangeError);
    expect(() => writeKeyRequest(0, 0, 0, 1.5)).toThrow(RangeError);
    expect(() => encode(Command.version, new Array(62).fill(0))).toThrow(RangeError);
  });

  it('decodes answers and drops damaged ones', () => {
    expect(decode(answer(Command.layerCount, 0, [4, 5, 14]))).toMatchObject({ command: 2, status: 0 });
    expect(geometryOf(decode(answer(Command.layerCount, 0, [4, 5, 14]))!)).toEqual({ layers: 4, rows: 5, columns: 14 });
    expect(geometryOf(decode(answer(Command.layerCount, 0, [0, 5, 14]))!)).toBeUndefined();
    expect(keyCodeOf(decode(answer(Command.readKey, 0, [1, 2, 3, 0x51, 0x01]))!)).toBe(0x5101);

    const corrupt = answer(Command.version, 0, [1]);
    corrupt[5] ^= 1;
    expect(decode(corrupt)).toBeUndefined();
    expect(decode(answer(Command.version, 0).slice(0, 62))).toBeUndefined();
  });
});
