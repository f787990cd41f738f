import {
  Geometry,
  Response,
  Status,
  commitRequest,
  decode,
  geometryOf,
  keyCodeOf,
  layerCountRequest,
  protocolVersion,
  readKeyRequest,
  reportId,
  statusText,
  switchLayerRequest,
  versionRequest,
  writeKeyRequest,
} from './protocol';

// A key map: keys[layer][row][column] = key code.
export type KeyMap = number[][][];

export interface Transport {
  send(bytes: number[]): Promise<unknown>;
}

export const answerTimeoutMs = 1000;

// One command at a time: each request waits for the report that answers its command byte.
export class KeyboardSession {
  private waiting: { command: number; resolve: (r: Response) => void; reject: (e: Error) => void } | undefined;
  private queue: Promise<unknown> = Promise.resolve();

  constructor(
    private readonly transport: Transport,
    private readonly timeoutMs = answerTimeoutMs,
  ) {}

  // Input reports from the native side (window.nativeKeyboardReport).
  report(number: number, payload: number[]): void {
    if (number !== reportId || !this.waiting) return;
    const response = decode(payload);
    if (!response || response.command !== this.waiting.command) return;
    const { resolve } = this.waiting;
    this.waiting = undefined;
    resolve(response);
  }

  // The keyboard went away: the request in flight fails.
  disconnected(): void {
    const pending = this.waiting;
    this.waiting = undefined;
    pending?.reject(new Error('The keyboard was disconnected.'));
  }

  request(bytes: number[]): Promise<Response> {
    const run = () =>
      new Promise<Response>((resolve, reject) => {
        const timer = setTimeout(() => {
          this.waiting = undefined;
          reject(new Error('The keyboard did not answer.'));
        }, this.timeoutMs);
        this.waiting = {
          command: bytes[0],
          resolve: (r) => (clearTimeout(timer), resolve(r)),
          reject: (e) => (clearTimeout(timer), reject(e)),
        };
        this.transport.send(bytes).catch((error: unknown) => {
          this.waiting?.reject(error instanceof Error ? error : new Error(String(error)));
          this.waiting = undefined;
        });
      }).then((response) => {
        if (response.status !== Status.ok) throw new Error(statusText(response.status));
        return response;
      });
    const result = this.queue.then(run, run);
    this.queue = result.catch(() => undefined);
    return result;
  }

  async handshake(): Promise<Geometry> {
    const version = await this.request(versionRequest());
    if (version.data[0] !== protocolVersion)
      throw new Error(`This keyboard speaks protocol ${version.data[0]}; the editor speaks ${protocolVersion}.`);
    const geometry = geometryOf(await this.request(layerCountRequest()));
    if (!geometry) throw new Error('The keyboard reported no layers.');
    return geometry;
  }

  async readKeyMap(geometry: Geometry): Promise<KeyMap> {
    const keys: KeyMap = [];
    for (let layer = 0; layer < geometry.layers; layer++) {
      const rows: number[][] = [];
      for (let row = 0; row < geometry.rows; row++) {
        const columns: number[] = [];
        for (let column = 0; column < geometry.columns; column++)
          columns.push(keyCodeOf(await this.request(readKeyRequest(layer, row, column))));
        rows.push(columns);
      }
      keys.push(rows);
    }
    return keys;
  }

  // Writes the keys that differ from `saved`, then commits them to the keyboard's storage.
  async writeChanges(saved: KeyMap, edited: KeyMap): Promise<number> {
    let written = 0;
    for (const [layer, rows] of edited.entries())
      for (const [row, columns] of rows.entries())
        for (const [column, code] of columns.entries()) {
          if (saved[layer]?.[row]?.[column] === code) continue;
          await this.request(writeKeyRequest(layer, row, column, code));
          written++;
        }
    if (written > 0) await this.request(commitRequest());
    return written;
  }

  switchLayer(layer: number): Promise<Response> {
    return this.request(switchLayerRequest(layer));
  }
}

