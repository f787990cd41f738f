import paletteList from '../../shared/palettes.json';

export interface Palette {
  id: string;
  label: string;
  dark: string;
  light: string;
}

export const palettes: readonly Palette[] = paletteList;
export type Mode = 'system' | 'light' | 'dark';
export const modes: readonly Mode[] = ['system', 'light', 'dark'];

export function isMode(value: unknown): value is Mode {
  return typeof value === 'string' && (modes as readonly string[]).includes(value);
}

export function paletteById(id: string): Palette {
  return palettes.find((palette) => palette.id === id) ?? palettes[0];
}

export function isDark(mode: Mode, systemDark: boolean): boolean {
  return mode === 'dark' || (mode === 'system' && systemDark);
}

// Black or white, whichever reads better on the accent (WCAG relative luminance).
export function textOn(hex: string): string {
  const value = parseInt(hex.slice(1), 16);
  if (!/^#[0-9a-f]{6}$/i.test(hex)) return '#ffffff';
  const channel = (shift: number) => {
    const c = ((value >> shift) & 0xff) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const luminance = 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
  return luminance > 0.179 ? '#111111' : '#ffffff';
}

// The accent under the pointer: a step away from the text drawn on it, so the text reads better still.
export function accentHover(hex: string): string {
  if (!/^#[0-9a-f]{6}$/i.test(hex)) return hex;
  const away = textOn(hex) === '#ffffff' ? 0 : 255;
  const value = parseInt(hex.slice(1), 16);
  const mixed = [16, 8, 0].map((shift) => Math.round(((value >> shift) & 0xff) * 0.86 + away * 0.14));
  return `#${mixed.map((c) => c.toString(16).padStart(2, '0')).join('')}`;
}

// The one theme marking of every front end: data-theme on the document element, the accent and the
// text colour drawn on it.
export function markTheme(root: HTMLElement, dark: boolean, accent: string): void {
  root.dataset.theme = dark ? 'dark' : 'light';
  root.style.setProperty('--accent', accent);
  root.style.setProperty('--on-accent', textOn(accent));
  root.style.setProperty('--accent-hover', accentHover(accent));
  root.style.colorScheme = dark ? 'dark' : 'light';
}

export function applyTheme(root: HTMLElement, mode: Mode, paletteId: string, systemDark: boolean): void {
  const dark = isDark(mode, systemDark);
  markTheme(root, dark, paletteById(paletteId)[dark ? 'dark' : 'light']);
}
