import { resolve } from 'node:path';
import { defineConfig } from 'vite';

// The keyboard editor: one HTML page whose module script and style sheet sit in assets/, referenced
// with the exact tags the native host inlines (base './', no preload helper, one chunk, one sheet).
// The output folder comes from --outDir.
export default defineConfig({
  root: resolve(import.meta.dirname, 'src/editor'),
  base: './',
  publicDir: false,
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    target: 'es2020',
    emptyOutDir: true,
    reportCompressedSize: false,
    minify: true,
    modulePreload: false,
    cssCodeSplit: false,
    assetsInlineLimit: Number.MAX_SAFE_INTEGER,
    rollupOptions: { input: resolve(import.meta.dirname, 'src/editor/device.html') },
  },
});
