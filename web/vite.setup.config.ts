import { defineConfig } from 'vite';
import { classicScript } from './vite.base.ts';

// The setup guide, loaded by the application as a file: index.html beside its script and style sheet.
export default defineConfig(classicScript('src/setup/main.tsx', 'QuorvelSetup', 'setup', 'src/setup/public'));
