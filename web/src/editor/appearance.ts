// The native side's appearance: {"mode": "dark" | "light", "accent": "#rrggbb"}.
export function applyAppearance(root: HTMLElement, appearance: unknown): void {
  if (typeof appearance !== 'object' || appearance === null) return;
  const { mode, accent } = appearance as { mode?: unknown; accent?: unknown };
  if (mode === 'dark' || mode === 'light') root.dataset.mode = mode;
  if (typeof accent === 'string' && /^#[0-9a-fA-F]{6}$/.test(accent)) root.style.setProperty('--accent', accent);
}
