import { useEffect, useRef } from 'preact/hooks';
import { applyTheme, modes, palettes, type Mode } from '../common/theme';
import { languageOptions, lastStep, stepTitles, toggleCommand, type SetupController, type SetupState } from './setup_state';

const modeLabels: Record<Mode, string> = { system: 'Match the system', light: 'Light', dark: 'Dark' };

interface Props {
  controller: SetupController;
  state: SetupState;
  systemDark: boolean;
}

function Choice<T extends string>(props: {
  name: string;
  legend: string;
  options: readonly { id: T; label: string; swatch?: string }[];
  chosen: T;
  choose: (id: T) => void;
}) {
  return (
    <fieldset class="choices">
      <legend>{props.legend}</legend>
      {props.options.map((option) => (
        <label class="choice" key={option.id}>
          <input
            type="radio"
            name={props.name}
            value={option.id}
            checked={option.id === props.chosen}
            onChange={() => props.choose(option.id)}
          />
          {option.swatch && <span class="swatch" style={{ background: option.swatch }} aria-hidden="true" />}
          <span>{option.label}</span>
        </label>
      ))}
    </fieldset>
  );
}

const desktopShortcutResults = {
  added: 'Added. Press Shift+Space to try it.',
  present: 'GNOME already has this shortcut. Press Shift+Space to try it.',
  failed: 'GNOME’s keyboard settings could not be changed. Add the shortcut in Settings → Keyboard.',
} as const;

function DesktopShortcut({ controller, state }: { controller: SetupController; state: SetupState }) {
  const { result, adding } = state.desktopShortcut;
  return (
    <>
      <p>Or let GNOME run Quorvel when you press Shift+Space: Quorvel adds it to your custom keyboard shortcuts.</p>
      <button type="button" onClick={() => controller.addDesktopShortcut()} disabled={adding || result === 'added' || result === 'present'}>
        Add the shortcut to GNOME
      </button>
      {result && <p role="status">{desktopShortcutResults[result]}</p>}
    </>
  );
}

function ShortcutStep({ controller, state }: { controller: SetupController; state: SetupState }) {
  const works = state.config?.shortcut ?? false;
  return (
    <section aria-labelledby="step-title">
      <h1 id="step-title">Open Quorvel with Shift+Space</h1>
      {works ? (
        <p role="status">
          {state.shortcutPressed ? 'It works: Shift+Space opens Quorvel.' : 'Shift+Space is ready. Press it now to try it.'}
        </p>
      ) : (
        <>
          <p role="status">
            Quorvel could not use Shift+Space. Another program may be using it, or this desktop does not let
            programs take a shortcut for themselves. Close the other program and try again.
          </p>
          <button type="button" onClick={() => controller.retry()} disabled={state.retrying}>
            Try again
          </button>
          {state.desktopShortcut.available ? (
            <DesktopShortcut controller={controller} state={state} />
          ) : (
            <>
              <p>
                Or add Shift+Space in your desktop’s keyboard settings as a custom shortcut that runs this command:
              </p>
              <p>
                <code aria-label="Command to run">{toggleCommand}</code>
              </p>
            </>
          )}
          {state.shortcutPressed && <p role="status">It works: the shortcut opens Quorvel.</p>}
        </>
      )}
    </section>
  );
}

function StepBody({ controller, state }: Props) {
  const config = state.config;
  if (!config) return <p role="status">Loading…</p>;
  switch (state.step) {
    case 0:
      return (
        <section aria-labelledby="step-title">
          <h1 id="step-title">Welcome to Quorvel</h1>
          <p>Choose how Quorvel looks. You can change this later in Settings.</p>
          <Choice
            name="mode"
            legend="Appearance"
            options={modes.map((id) => ({ id, label: modeLabels[id] }))}
            chosen={config.mode}
            choose={(mode) => controller.chooseMode(mode)}
          />
        </section>
      );
    case 1:
      return (
        <section aria-labelledby="step-title">
          <h1 id="step-title">Pick an accent colour</h1>
          <Choice
            name="palette"
            legend="Accent colour"
            options={palettes.map((p) => ({ id: p.id, label: p.label, swatch: `linear-gradient(135deg, ${p.light} 50%, ${p.dark} 50%)` }))}
            chosen={config.palette}
            choose={(palette) => controller.choosePalette(palette)}
          />
        </section>
      );
    case 2:
      return (
        <section aria-labelledby="step-title">
          <h1 id="step-title">Speech language</h1>
          <p>The language Quorvel listens for when you dictate.</p>
          <Choice
            name="language"
            legend="Speech language"
            options={languageOptions(config)}
            chosen={config.language}
            choose={(language) => controller.chooseLanguage(language)}
          />
        </section>
      );
    case 3:
      return <ShortcutStep controller={controller} state={state} />;
    default:
      return (
        <section aria-labelledby="step-title">
          <h1 id="step-title">You’re all set</h1>
          <p>Press Shift+Space at any time to search apps and files, ask, translate and dictate.</p>
          <div class="actions">
            <button type="button" class="primary" onClick={() => controller.finish()}>
              Open the launcher
            </button>
            <button type="button" onClick={() => controller.openDevices()}>
              Set up a keyboard
            </button>
          </div>
        </section>
      );
  }
}

export function SetupPage(props: Props) {
  const { controller, state, systemDark } = props;
  const main = useRef<HTMLElement>(null);
  const nextButton = useRef<HTMLButtonElement>(null);
  const config = state.config;

  useEffect(() => {
    if (config) applyTheme(document.documentElement, config.mode, config.palette, systemDark);
  }, [config?.mode, config?.palette, systemDark]);

  // Each step starts at its first control, or at Next when it has none: the keyboard never hunts.
  useEffect(() => {
    const first = main.current?.querySelector<HTMLElement>('input:checked, button:not([disabled])');
    (first ?? nextButton.current)?.focus();
  }, [state.step, config !== null]);

  return (
    <div class="setup">
      <header>
        <ol class="progress" aria-label="Setup steps">
          {stepTitles.map((title, index) => (
            <li key={title} aria-current={index === state.step ? 'step' : undefined}>
              {title}
            </li>
          ))}
        </ol>
      </header>
      <main ref={main}>
        <StepBody {...props} />
      </main>
      <nav class="navigation" aria-label="Setup navigation">
        <button type="button" onClick={() => controller.back()} disabled={state.step === 0}>
          Back
        </button>
        {state.step < lastStep && (
          <button type="button" class="primary" ref={nextButton} onClick={() => controller.next()} disabled={!config}>
            Next
          </button>
        )}
      </nav>
    </div>
  );
}
