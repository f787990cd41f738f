// Stands in for window.webkit.messageHandlers.workspace: records every post and answers from a
// table of per-action responders (an action without one gets {"ok": true}).
export interface Post {
  action: string;
  value?: Record<string, unknown>;
}

type Responder = (value: Record<string, unknown> | undefined) => unknown;

export class RecordingHandler {
  posts: Post[] = [];
  constructor(public answers: Record<string, Responder> = {}) {}

  postMessage(body: Post): Promise<unknown> {
    this.posts.push(body);
    // Answered at once, as the application answers most messages: a responder that emits
    // events shows whether the page was already listening when it posted.
    const answer = this.answers[body.action];
    return Promise.resolve(answer ? answer(body.value) : { ok: true });
  }

  actions(): string[] {
    return this.posts.map((post) => post.action);
  }

  last(action: string): Post | undefined {
    return [...this.posts].reverse().find((post) => post.action === action);
  }
}
