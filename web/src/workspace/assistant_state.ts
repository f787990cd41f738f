import { type Draft, type QuickAction, type Turn, isQuickAction } from './conversation';
import type { Reply } from './bridge';

export interface AssistantState {
  history: Turn[];
  draft: Draft;
  // The draft of the turn in flight, given back to the composer when the turn fails.
  sending: Draft | null;
  sendingMessage: Turn | null;
  capturing: boolean;
  error: string | null;
  // Bumped by New chat so a late answer to an abandoned conversation is ignored.
  chat: number;
}

export type AssistantEvent =
  | { type: 'edit'; text: string }
  | { type: 'choose'; action: QuickAction }
  | { type: 'detach' }
  | { type: 'refused'; error: string }
  | { type: 'sent'; message: Turn }
  | { type: 'answered'; chat: number; reply: Reply }
  | { type: 'captureStarted' }
  | { type: 'captured'; reply: Reply }
  | { type: 'newChat' }
  | { type: 'navigate'; draft: string; action?: string };

const emptyDraft: Draft = { text: '', action: 'ask', image: null };

export const initialAssistant: AssistantState = {
  history: [],
  draft: emptyDraft,
  sending: null,
  sendingMessage: null,
  capturing: false,
  error: null,
  chat: 0,
};

export function assistantReducer(state: AssistantState, event: AssistantEvent): AssistantState {
  switch (event.type) {
    case 'edit':
      return { ...state, draft: { ...state.draft, text: event.text } };
    case 'choose':
      return { ...state, draft: { ...state.draft, action: event.action } };
    case 'detach':
      return { ...state, draft: { ...state.draft, image: null } };
    case 'refused':
      return { ...state, error: event.error };
    case 'sent':
      return { ...state, sending: state.draft, sendingMessage: event.message, draft: emptyDraft, error: null };
    case 'answered': {
      if (event.chat !== state.chat || !state.sending || !state.sendingMessage) return state;
      const done = { ...state, sending: null, sendingMessage: null };
      const answer = event.reply.ok ? event.reply.text : undefined;
      if (event.reply.ok && typeof answer === 'string') {
        return { ...done, history: [...state.history, state.sendingMessage, { role: 'assistant', content: answer }] };
      }
      const error = event.reply.ok ? 'The service did not return complete text. Try again.' : event.reply.error;
      // A draft handed over by a navigation while the turn ran wins over the one in flight.
      const draft = state.draft.text === '' ? state.sending : state.draft;
      return { ...done, draft, error };
    }
    case 'captureStarted':
      return { ...state, capturing: true, error: null };
    case 'captured': {
      const reply = event.reply;
      if (!reply.ok) return { ...state, capturing: false, error: reply.error };
      // A dismissed selection clears the screenshot the application holds, so the preview goes too.
      const image = typeof reply.image === 'string' ? reply.image : null;
      return { ...state, capturing: false, draft: { ...state.draft, image } };
    }
    case 'newChat':
      // Abandoning a running turn hands its draft back, as any other cancellation does.
      return { ...initialAssistant, draft: state.sending ?? state.draft, chat: state.chat + 1 };
    case 'navigate':
      return {
        ...state,
        draft: { ...state.draft, text: event.draft, action: isQuickAction(event.action) ? event.action : 'ask' },
        error: null,
      };
  }
}
