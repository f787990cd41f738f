import { defineConfig } from 'vitest/config';

// The workspace page is inlined into a <script> element of a generated document, so it is built
// as one classic script with its style sheet beside it. The output folder comes from --outDir.
export default defineConfig({
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    target: 'es2020',
    emptyOutDir: false,
    copyPublicDir: false,
    reportCompressedSize: false,
    minify: true,
    lib: {
      entry: "src/workspace/main.tsx",
      formats: ['iife'],
      name: 'QuorvelWorkspace',
      fileName: () => 'workspace.js',
      cssFileName: 'workspace',
    },
  },
  test: {
    environment: 'node',
    include: ['tests/**/*.test.{ts,tsx}'],
  },
});
