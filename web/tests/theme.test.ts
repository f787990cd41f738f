// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { applyTheme, palettes } from '../src/common/theme';

describe('appearance', () => {
  it.each([
    ['system', false, 'light', '#6650bd'],
    ['system', true, 'dark', '#a99aff'],
    ['light', true, 'light', '#6650bd'],
    ['dark', false, 'dark', '#a99aff'],
  ] as const)('mode %s with a dark system %s is %s with accent %s', (mode, systemDark, theme, accent) => {
    const root = document.createElement('html');
    applyTheme(root, mode, 'violet', systemDark);
    expect(root.dataset.theme).toBe(theme);
    expect(root.style.getPropertyValue('--accent')).toBe(accent);
  });

  it('falls back to the first palette for an unknown id and keeps text on the accent readable', () => {
    const root = document.createElement('html');
    applyTheme(root, 'light', 'no such palette', false);
    expect(root.style.getPropertyValue('--accent')).toBe(palettes[0].light);
    applyTheme(root, 'dark', 'amber', false);
    expect(root.style.getPropertyValue('--on-accent')).toBe('#111111');
    applyTheme(root, 'light', 'violet', false);
    expect(root.style.getPropertyValue('--on-accent')).toBe('#ffffff');
  });
});
