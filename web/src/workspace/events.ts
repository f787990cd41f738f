import { type PageRoute, isPageRoute } from './routes';
import { workspaceEventName } from './bridge';

export type WorkspaceEvent =
  | { type: 'navigate'; route: PageRoute; draft?: string; action?: string }
  | { type: 'speech'; text: string; status: string; recording: boolean }
  | { type: 'clipboard'; revision: number }
  | { type: 'settings'; state: Record<string, unknown> };

export function parseWorkspaceEvent(detail: unknown): WorkspaceEvent | null {
  if (typeof detail !== 'object' || detail === null) return null;
  const record = detail as Record<string, unknown>;
  if (record.type === 'navigate' && isPageRoute(record.route)) {
    const event: WorkspaceEvent = { type: 'navigate', route: record.route };
    if (typeof record.draft === 'string') event.draft = record.draft;
    if (typeof record.action === 'string') event.action = record.action;
    return event;
  }
  if (
    record.type === 'speech' &&
    typeof record.text === 'string' &&
    typeof record.status === 'string' &&
    typeof record.recording === 'boolean'
  ) {
    return { type: 'speech', text: record.text, status: record.status, recording: record.recording };
  }
  if (record.type === 'clipboard' && typeof record.revision === 'number') {
    return { type: 'clipboard', revision: record.revision };
  }
  if (record.type === 'settings' && typeof record.state === 'object' && record.state !== null) {
    return { type: 'settings', state: record.state as Record<string, unknown> };
  }
  return null;
}

// Listens from the moment it is created and holds events until the interface subscribes, so
// nothing the application sends right after the "bootstrap" reply is lost while the page mounts.
export class WorkspaceEvents {
  private held: WorkspaceEvent[] = [];
  private listener: ((event: WorkspaceEvent) => void) | null = null;

  constructor(target: EventTarget) {
    target.addEventListener(workspaceEventName, (raw) => {
      const event = parseWorkspaceEvent((raw as CustomEvent).detail);
      if (!event) return;
      if (this.listener) this.listener(event);
      else this.held.push(event);
    });
  }

  subscribe(listener: (event: WorkspaceEvent) => void): void {
    this.listener = listener;
    const held = this.held;
    this.held = [];
    for (const event of held) listener(event);
  }
}
