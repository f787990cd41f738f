import type { ComponentChildren } from 'preact';

export function Notice({ error, message }: { error?: string | null; message?: string | null }) {
  if (error) return <p class="notice error" role="alert">{error}</p>;
  if (message) return <p class="notice" role="status">{message}</p>;
  return null;
}

export function Section({ title, children, actions }: { title: string; children: ComponentChildren; actions?: ComponentChildren }) {
  const id = `section-${title.toLowerCase().replace(/[^a-z]+/g, '-')}`;
  return (
    <section class="card" aria-labelledby={id}>
      <header class="card-head">
        <h2 id={id}>{title}</h2>
        {actions ? <div class="card-actions">{actions}</div> : null}
      </header>
      {children}
    </section>
  );
}

export function PageHeader({ title, children }: { title: string; children?: ComponentChildren }) {
  return (
    <header class="page-head">
      <h1 tabIndex={-1}>{title}</h1>
      {children ? <div class="page-tools">{children}</div> : null}
    </header>
  );
}

export interface RadioOption<T extends string> {
  id: T;
  label: string;
  // Drawn instead of the label, which then names the choice for assistive technology.
  look?: { class: string; style: Record<string, string> };
}

const arrowSteps: Record<string, number> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

// One Tab stop for the whole group (the chosen option, or the first); the arrows move to the
// next or previous option and choose it, Home and End to the first and last, as native radios do.
export function RadioGroup<T extends string>(props: {
  label: string;
  class: string;
  options: readonly RadioOption<T>[];
  chosen: T;
  choose: (id: T) => void;
  // The page's keyboard starts at this group's chosen option.
  firstInput?: boolean;
}) {
  const { options, chosen, choose } = props;
  const stop = options.some((option) => option.id === chosen) ? chosen : options[0]?.id;
  const move = (event: KeyboardEvent, index: number) => {
    const step = arrowSteps[event.key];
    const target = event.key === 'Home' ? 0 : event.key === 'End' ? options.length - 1 : step ? (index + step + options.length) % options.length : -1;
    if (target < 0) return;
    event.preventDefault();
    const group = (event.currentTarget as HTMLElement).parentElement;
    group?.querySelectorAll<HTMLElement>('[role="radio"]')[target]?.focus();
    choose(options[target].id);
  };
  return (
    <div class={props.class} role="radiogroup" aria-label={props.label}>
      {options.map((option, index) => (
        <button
          key={option.id}
          type="button"
          role="radio"
          aria-checked={option.id === chosen}
          tabIndex={option.id === stop ? 0 : -1}
          data-first-input={(props.firstInput && option.id === stop) || undefined}
          class={option.look?.class}
          style={option.look?.style}
          aria-label={option.look ? option.label : undefined}
          title={option.look ? option.label : undefined}
          onClick={() => choose(option.id)}
          onKeyDown={(event) => move(event, index)}
        >
          {option.look ? null : option.label}
        </button>
      ))}
    </div>
  );
}
