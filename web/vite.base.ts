import { resolve } from 'node:path';
import { type UserConfig, mergeConfig } from 'vite';

// What every front end shares: Preact's JSX, the engine WebKit2GTK 4.1 runs, one minified build into
// the folder given with --outDir (a folder of its own: CMake copies it into the resources).
export const base: UserConfig = {
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: { target: 'es2020', emptyOutDir: true, reportCompressedSize: false, minify: true },
};

// A front end loaded as one classic script and its style sheet (an inlined script and a file page
// cannot load modules), with the files of `publicDir` copied beside them.
export function classicScript(entry: string, name: string, file: string, publicDir: string | false = false): UserConfig {
  return mergeConfig(base, {
    publicDir: publicDir && resolve(import.meta.dirname, publicDir),
    build: {
      copyPublicDir: publicDir !== false,
      lib: { entry: resolve(import.meta.dirname, entry), formats: ['iife'], name, fileName: () => `${file}.js`, cssFileName: file },
    },
  });
}
