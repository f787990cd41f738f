// Key codes the editor offers: HID keyboard usages, plus momentary layer keys (0x5100 + layer).

export const layerKeyBase = 0x5100;

const named: Array<[number, string]> = [
  [0x00, 'None'],
  ...Array.from({ length: 26 }, (_, i): [number, string] => [0x04 + i, String.fromCharCode(65 + i)]),
  ...Array.from({ length: 9 }, (_, i): [number, string] => [0x1e + i, String(i + 1)]),
  [0x27, '0'],
  [0x28, 'Enter'],
  [0x29, 'Esc'],
  [0x2a, 'Backspace'],
  [0x2b, 'Tab'],
  [0x2c, 'Space'],
  [0x2d, '-'],
  [0x2e, '='],
  [0x2f, '['],
  [0x30, ']'],
  [0x31, '\\'],
  [0x33, ';'],
  [0x34, "'"],
  [0x35, '`'],
  [0x36, ','],
  [0x37, '.'],
  [0x38, '/'],
  [0x39, 'Caps Lock'],
  ...Array.from({ length: 12 }, (_, i): [number, string] => [0x3a + i, `F${i + 1}`]),
  [0x4a, 'Home'],
  [0x4b, 'Page Up'],
  [0x4c, 'Delete'],
  [0x4d, 'End'],
  [0x4e, 'Page Down'],
  [0x4f, 'Right'],
  [0x50, 'Left'],
  [0x51, 'Down'],
  [0x52, 'Up'],
  [0xe0, 'Left Ctrl'],
  [0xe1, 'Left Shift'],
  [0xe2, 'Left Alt'],
  [0xe3, 'Left Super'],
  [0xe4, 'Right Ctrl'],
  [0xe5, 'Right Shift'],
  [0xe6, 'Right Alt'],
  [0xe7, 'Right Super'],
  ...Array.from({ length: 8 }, (_, i): [number, string] => [layerKeyBase + i, `Layer ${i}`]),
];

export const keyCodes: ReadonlyArray<{ code: number; name: string }> = named.map(([code, name]) => ({ code, name }));
const names = new Map(named);

export function keyName(code: number): string {
  return names.get(code) ?? `0x${code.toString(16).padStart(4, '0')}`;
}
