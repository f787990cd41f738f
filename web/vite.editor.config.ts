import { resolve } from 'node:path';
import { defineConfig, mergeConfig } from 'vite';
import { base } from './vite.base.ts';

// The keyboard editor: one HTML page whose module script and style sheet sit in assets/, referenced
// with the exact tags the native host inlines (base './', no preload helper, one chunk, one sheet).
export default defineConfig(
  mergeConfig(base, {
    root: resolve(import.meta.dirname, 'src/editor'),
    base: './',
    publicDir: false,
    build: {
      modulePreload: false,
      cssCodeSplit: false,
      assetsInlineLimit: Number.MAX_SAFE_INTEGER,
      rollupOptions: { input: resolve(import.meta.dirname, 'src/editor/device.html') },
    },
  }),
);
