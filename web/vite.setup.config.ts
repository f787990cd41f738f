import { defineConfig } from 'vite';

// The setup guide, loaded by the application as a file: one classic script and its style sheet beside
// src/setup/index.html (a file page cannot load module scripts). The output folder comes from --outDir.
export default defineConfig({
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    target: 'es2020',
    emptyOutDir: false,
    copyPublicDir: false,
    reportCompressedSize: false,
    minify: true,
    lib: {
      entry: 'src/setup/main.tsx',
      formats: ['iife'],
      name: 'QuorvelSetup',
      fileName: () => 'setup.js',
      cssFileName: 'setup',
    },
  },
});
