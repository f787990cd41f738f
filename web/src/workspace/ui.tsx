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
