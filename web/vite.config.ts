import { defineConfig, mergeConfig } from 'vitest/config';
import { classicScript } from './vite.base.ts';

// The workspace page is inlined into a <script> element of a generated document. The page tests
// run from here too.
export default defineConfig(
  mergeConfig(classicScript('src/workspace/main.tsx', 'QuorvelWorkspace', 'workspace'), {
    test: { environment: 'node', include: ['tests/**/*.test.{ts,tsx}'] },
  }),
);
