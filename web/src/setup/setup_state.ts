import { isMode, palettes, type Mode } from '../common/theme';

export type Language = 'en-US' | 'zh-CN';
export const languages: readonly { id: Language; label: string }[] = [
  { id: 'en-US', label: 'English (United States)' },
  { id: 'zh-CN', label: 'Chinese (Simplified)' },
];
export const lastStep = 4;
export const stepTitles = ['Appearance', 'Accent colour', 'Speech language', 'Shortcut', 'Ready'] as const;

export interface SetupConfig {
  shortcut: boolean;
  mode: Mode;
  palette: string;
  language: Language;
  // Languages whose speech model is not installed on this computer.
  missingModels: Language[];
}

export interface SetupState {
  step: number;
  // Absent until the application has sent it.
  config: SetupConfig | null;
  // The user pressed Shift+Space while the guide showed.
  shortcutPressed: boolean;
  // A retry is waiting for the application's answer.
  retrying: boolean;
  // The desktop's own shortcut: offered when the application can add it, and what adding it gave.
  desktopShortcut: { available: boolean; result?: 'added' | 'present' | 'failed'; adding: boolean };
}

// Posts one message to the application's "setup" handler; nothing comes back.
export type Post = (body: { action: string; value?: unknown }) => void;

function isLanguage(value: unknown): value is Language {
  return languages.some((language) => language.id === value);
}

// The configuration as the application sends it; fields of the wrong kind keep what was known.
export function readConfig(value: unknown, previous: SetupConfig | null): SetupConfig {
  const fields = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const base: SetupConfig = previous ?? {
    shortcut: false,
    mode: 'system',
    palette: palettes[0].id,
    language: 'en-US',
    missingModels: [],
  };
  return {
    shortcut: typeof fields.shortcut === 'boolean' ? fields.shortcut : base.shortcut,
    mode: isMode(fields.mode) ? fields.mode : base.mode,
    palette: typeof fields.palette === 'string' && palettes.some((p) => p.id === fields.palette) ? fields.palette : base.palette,
    language: isLanguage(fields.language) ? fields.language : base.language,
    missingModels: Array.isArray(fields.missingModels) ? fields.missingModels.filter(isLanguage) : base.missingModels,
  };
}

// The speech languages as the guide offers them: one without its model says so.
export function languageOptions(config: SetupConfig): { id: Language; label: string }[] {
  return languages.map(({ id, label }) => ({
    id,
    label: config.missingModels.includes(id) ? `${label} — speech model not installed` : label,
  }));
}

export function validStep(value: unknown): number | null {
  return typeof value === 'number' && Number.isInteger(value) && value >= 0 && value <= lastStep ? value : null;
}

// The guide's state and every message it sends. The page renders from `state` after each change.
export class SetupController {
  state: SetupState = {
    step: 0,
    config: null,
    shortcutPressed: false,
    retrying: false,
    desktopShortcut: { available: false, adding: false },
  };

  constructor(private readonly post: Post, private readonly changed: () => void = () => {}) {}

  start(): void {
    this.post({ action: 'ready' });
  }

  configure(value: unknown): void {
    this.update({ config: readConfig(value, this.state.config), retrying: false });
  }

  shortcut(): void {
    this.update({ shortcutPressed: true });
  }

  // A step set by the application: shown, not reported back.
  show(step: unknown): void {
    const valid = validStep(step);
    if (valid !== null) this.update({ step: valid });
  }

  go(step: number): void {
    const valid = validStep(step);
    if (valid === null || valid === this.state.step) return;
    this.post({ action: 'step', value: valid });
    this.update({ step: valid });
  }

  next(): void {
    this.go(this.state.step + 1);
  }

  back(): void {
    this.go(this.state.step - 1);
  }

  chooseMode(mode: Mode): void {
    this.post({ action: 'appearance', value: mode });
    this.choose({ mode });
  }

  choosePalette(palette: string): void {
    this.post({ action: 'palette', value: palette });
    this.choose({ palette });
  }

  chooseLanguage(language: Language): void {
    this.post({ action: 'speech', value: language });
    this.choose({ language });
  }

  retry(): void {
    this.post({ action: 'retry' });
    this.update({ retrying: true });
  }

  desktopShortcutReport(value: unknown): void {
    const fields = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
    const result = fields.result === 'added' || fields.result === 'present' || fields.result === 'failed' ? fields.result : undefined;
    this.update({ desktopShortcut: { available: fields.available === true, result, adding: false } });
  }

  addDesktopShortcut(): void {
    if (!this.state.desktopShortcut.available || this.state.desktopShortcut.adding) return;
    this.post({ action: 'desktopShortcut' });
    this.update({ desktopShortcut: { ...this.state.desktopShortcut, adding: true } });
  }

  finish(): void {
    if (this.state.step === lastStep) this.post({ action: 'finish' });
  }

  openDevices(): void {
    if (this.state.step === lastStep) this.post({ action: 'devices' });
  }

  private choose(change: Partial<SetupConfig>): void {
    this.update({ config: readConfig(change, this.state.config) });
  }

  private update(change: Partial<SetupState>): void {
    this.state = { ...this.state, ...change };
    this.changed();
  }
}

// What the application calls in the page: window.setupConfig(config), window.setupShortcut() and
// "step=N;render()", which sets the global `step` and then draws it.
export function installGlobals(win: Window, controller: SetupController): void {
  let pending: unknown = controller.state.step;
  const target = win as unknown as Record<string, unknown>;
  target.setupConfig = (config: unknown) => controller.configure(config);
  target.setupShortcut = () => controller.shortcut();
  target.setupDesktopShortcut = (state: unknown) => controller.desktopShortcutReport(state);
  target.render = () => controller.show(pending);
  Object.defineProperty(win, 'step', {
    configurable: true,
    get: () => controller.state.step,
    set: (value: unknown) => {
      pending = value;
    },
  });
}

// The desktop's own shortcut, for desktops where Shift+Space cannot be taken.
export const toggleCommand = 'quorvel --toggle';
