import { markTheme } from '../common/theme';

// The native side's appearance: {"mode": "dark" | "light", "accent": "#rrggbb"}. Anything else keeps
// what is shown.
export function applyAppearance(root: HTMLElement, appearance: unknown): void {
  if (typeof appearance !== 'object' || appearance === null) return;
  const { mode, accent } = appearance as { mode?: unknown; accent?: unknown };
  if ((mode === 'dark' || mode === 'light') && typeof accent === 'string' && /^#[0-9a-fA-F]{6}$/.test(accent)) {
    markTheme(root, mode === 'dark', accent);
  }
}
