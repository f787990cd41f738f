import actionList from '../../shared/workspace-actions.json';
import type { MessageHandler } from '../common/bridge';

export const workspaceActions: readonly string[] = actionList.workspace;
export const workspaceEventName = 'halvane:workspace';

export type Reply = { ok: true; [field: string]: unknown } | { ok: false; error: string };

export const bridgeMissing = 'Quorvel is not connected to this page. Reopen the window.';
export const incompleteReply = 'Quorvel sent an incomplete reply. Try again.';

// Every request gets exactly one settled Reply: a rejected post (an unauthorized sender) or a
// malformed answer becomes a failure the page can show, never an exception.
export class Bridge {
  constructor(private readonly handler: MessageHandler | undefined) {}

  get connected(): boolean {
    return this.handler !== undefined;
  }

  async send(action: string, value?: Record<string, unknown>): Promise<Reply> {
    if (!workspaceActions.includes(action)) throw new Error(`unknown workspace action: ${action}`);
    if (!this.handler) return { ok: false, error: bridgeMissing };
    let answer: unknown;
    try {
      answer = await this.handler.postMessage(value === undefined ? { action } : { action, value });
    } catch (error) {
      const text = error instanceof Error ? error.message : String(error);
      return { ok: false, error: text || incompleteReply };
    }
    if (typeof answer !== 'object' || answer === null || typeof (answer as Reply).ok !== 'boolean') {
      return { ok: false, error: incompleteReply };
    }
    const reply = answer as Record<string, unknown>;
    if (reply.ok === true) return reply as Reply;
    return { ok: false, error: typeof reply.error === 'string' && reply.error ? reply.error : incompleteReply };
  }
}
