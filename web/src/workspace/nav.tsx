import { Icon, type IconName } from './icons';
import type { PageRoute } from './routes';

export type NavTarget = PageRoute | 'search';

const items: { target: NavTarget; label: string }[] = [
  { target: 'assistant', label: 'Assistant' },
  { target: 'clipboard', label: 'Clipboard' },
  { target: 'voice', label: 'Voice' },
  { target: 'settings', label: 'Settings' },
  { target: 'devices', label: 'Devices' },
  { target: 'search', label: 'Search' },
];

// Arrow keys move between the entries; Tab leaves the list.
function moveFocus(event: KeyboardEvent) {
  const keys: Record<string, number> = { ArrowDown: 1, ArrowUp: -1 };
  const step = keys[event.key];
  if (!step) return;
  const buttons = Array.from((event.currentTarget as HTMLElement).querySelectorAll('button'));
  const index = buttons.indexOf(document.activeElement as HTMLButtonElement);
  const next = buttons[(index + step + buttons.length) % buttons.length];
  next?.focus();
  event.preventDefault();
}

export function Navigation({ page, onSelect }: { page: PageRoute; onSelect: (target: NavTarget) => void }) {
  return (
    <nav class="sidebar" aria-label="Workspace">
      <div class="brand" aria-hidden="true">Quorvel</div>
      <ul onKeyDown={moveFocus}>
        {items.map((item) => (
          <li key={item.target}>
            <button
              type="button"
              class={item.target === page ? 'nav-item active' : 'nav-item'}
              aria-current={item.target === page ? 'page' : undefined}
              title={item.target === 'search' ? 'Open the launcher' : undefined}
              onClick={() => onSelect(item.target)}
            >
              <Icon name={item.target as IconName} />
              <span>{item.label}</span>
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}
