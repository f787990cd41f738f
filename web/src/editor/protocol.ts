// The vendor commands the editor speaks with the keyboard's firmware inside the 63-byte payloads of
// report 3 (docs/keyboard-protocol.md). The native side only frames and checks the checksum.

export const payloadLength = 63;
export const reportId = 3;
export const protocolVersion = 1;

export const Command = {
  version: 0x01,
  layerCount: 0x02,
  readKey: 0x03,
  writeKey: 0x04,
  commit: 0x05,
  switchLayer: 0x06,
} as const;
export type Command = (typeof Command)[keyof typeof Command];

export const Status = { ok: 0x00, badArgument: 0x01, unknownCommand: 0x02, storageFailed: 0x03 } as const;

// Byte 62 of every payload: the XOR of bytes 0-61.
export function checksum(bytes: readonly number[]): number {
  let sum = 0;
  for (let i = 0; i < payloadLength - 1; i++) sum ^= bytes[i] ?? 0;
  return sum;
}

function byte(value: number, what: string): number {
  if (!Number.isInteger(value) || value < 0 || value > 255) throw new RangeError(`${what} out of range: ${value}`);
  return value;
}

// A command payload: the command byte, its arguments, zeros, the checksum.
export function encode(command: Command, args: readonly number[] = []): number[] {
  if (args.length > payloadLength - 2) throw new RangeError('too many arguments');
  const bytes = new Array<number>(payloadLength).fill(0);
  bytes[0] = command;
  args.forEach((value, i) => (bytes[i + 1] = byte(value, 'argument')));
  bytes[payloadLength - 1] = checksum(bytes);
  return bytes;
}

export const versionRequest = () => encode(Command.version);
export const layerCountRequest = () => encode(Command.layerCount);
export const readKeyRequest = (layer: number, row: number, column: number) =>
  encode(Command.readKey, [layer, row, column]);
export function writeKeyRequest(layer: number, row: number, column: number, code: number): number[] {
  if (!Number.isInteger(code) || code < 0 || code > 0xffff) throw new RangeError(`key code out of range: ${code}`);
  return encode(Command.writeKey, [layer, row, column, code >> 8, code & 0xff]);
}
export const commitRequest = () => encode(Command.commit);
export const switchLayerRequest = (layer: number) => encode(Command.switchLayer, [layer]);

// An answer: the command it answers, its status and the bytes after the status.
export interface Response {
  command: number;
  status: number;
  data: number[];
}

// Absent unless the payload has 63 bytes and a correct checksum.
export function decode(payload: readonly number[]): Response | undefined {
  if (payload.length !== payloadLength || payload.some((b) => !Number.isInteger(b) || b < 0 || b > 255)) return undefined;
  if (checksum(payload) !== payload[payloadLength - 1]) return undefined;
  return { command: payload[0], status: payload[1], data: payload.slice(2, payloadLength - 1) };
}

export interface Geometry {
  layers: number;
  rows: number;
  columns: number;
}

export function geometryOf(response: Response): Geometry | undefined {
  const [layers, rows, columns] = response.data;
  if (!layers || !rows || !columns) return undefined;
  return { layers, rows, columns };
}

export const keyCodeOf = (response: Response): number => (response.data[3] << 8) | response.data[4];

export function statusText(status: number): string {
  switch (status) {
    case Status.ok:
      return 'OK';
    case Status.badArgument:
      return 'The keyboard refused a value.';
    case Status.unknownCommand:
      return 'The keyboard does not know this command; update its firmware.';
    case Status.storageFailed:
      return 'The keyboard could not store its settings.';
    default:
      return `The keyboard answered with error ${status}.`;
  }
}
