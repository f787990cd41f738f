import { Component } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import type { Bridge } from './bridge';
import {
  type Turn,
  displayedSource,
  failures,
  limits,
  prepareTurn,
  quickActionLabels,
  quickActions,
  usage,
} from './conversation';
import type { AssistantEvent, AssistantState } from './assistant_state';
import { codeForCopyButton, renderMarkdown } from './markdown';
import { countCharacters, formatCount, longerThan } from './text';
import { Notice, PageHeader } from './ui';

interface Props {
  bridge: Bridge;
  state: AssistantState;
  dispatch: (event: AssistantEvent) => void;
  onCopy: (text: string) => void;
}

// A message never changes once shown, so a new answer renders only itself.
interface MessageProps {
  turn: Turn;
  onCopy: (text: string) => void;
  // Opens the address outside the program; the sentence to show when nothing could.
  onOpenLink: (address: string) => Promise<string | null>;
}

// Says next to the link why it did not open, replacing what was said there before.
export function showLinkProblem(link: Element, problem: string | null) {
  const next = link.nextElementSibling;
  if (next?.classList.contains('link-problem')) next.remove();
  if (problem === null) return;
  const note = link.ownerDocument.createElement('span');
  note.className = 'link-problem';
  note.setAttribute('role', 'alert');
  note.textContent = problem;
  link.after(note);
}

class MessageView extends Component<MessageProps> {
  shouldComponentUpdate(next: { turn: Turn }) {
    return next.turn !== this.props.turn;
  }

  onAnswerClick = (event: MouseEvent) => {
    const target = event.target as Element;
    const code = codeForCopyButton(target);
    if (code !== null) this.props.onCopy(code);
    // A link never loads inside the window: the desktop's browser or mail program opens it.
    const link = target.closest?.('a[href]');
    if (!link) return;
    event.preventDefault();
    void this.props.onOpenLink(link.getAttribute('href') ?? '').then((problem) => showLinkProblem(link, problem));
  };

  render() {
    const { turn, onCopy } = this.props;
    if (turn.role === 'user') {
      const { action, source } = displayedSource(turn.content);
      return (
        <article class="message user" aria-label="You">
          {action !== 'ask' ? <span class="chip">{quickActionLabels[action]}</span> : null}
          {turn.image ? <img class="attachment" src={turn.image} alt="Attached screenshot" /> : null}
          <p class="plain">{source}</p>
        </article>
      );
    }
    return (
      <article class="message assistant" aria-label="Assistant">
        <div class="markdown" onClick={this.onAnswerClick} dangerouslySetInnerHTML={{ __html: renderMarkdown(turn.content) }} />
        <div class="message-tools">
          <button type="button" class="quiet" onClick={() => onCopy(turn.content)}>Copy answer</button>
        </div>
      </article>
    );
  }
}

export function AssistantPage({ bridge, state, dispatch, onCopy }: Props) {
  const composer = useRef<HTMLTextAreaElement>(null);
  const log = useRef<HTMLDivElement>(null);
  const used = usage(state.history);
  const busy = state.sending !== null;
  const full = used.userTurns >= limits.userTurns || used.characters >= limits.characters;
  const tooLong = longerThan(state.draft.text, limits.sourceCharacters);
  // Counted only near the limit: a long text is slow to segment on every keystroke.
  const nearLimit = state.draft.text.length > limits.sourceCharacters * 0.8;

  useEffect(() => {
    const list = log.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [state.history.length, state.sendingMessage]);

  const send = async () => {
    if (busy) return;
    const prepared = prepareTurn(state.history, state.draft);
    if (!prepared.ok) {
      dispatch({ type: 'refused', error: prepared.error });
      return;
    }
    const chat = state.chat;
    dispatch({ type: 'sent', message: prepared.messages[prepared.messages.length - 1] });
    const reply = await bridge.send('chat', { messages: prepared.messages });
    dispatch({ type: 'answered', chat, reply });
  };

  const capture = async () => {
    dispatch({ type: 'captureStarted' });
    dispatch({ type: 'captured', reply: await bridge.send('capture') });
  };

  const stop = () => void bridge.send('cancel');
  const openLink = async (address: string) => {
    const reply = await bridge.send('link.open', { url: address });
    return reply.ok ? null : reply.error;
  };
  // Escape anywhere on the page does what Stop does, while there is something to stop.
  const onPageKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape' && !event.isComposing && busy) {
      event.preventDefault();
      stop();
    }
  };

  const newChat = () => {
    if (busy || state.capturing) void bridge.send('cancel');
    dispatch({ type: 'newChat' });
    composer.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      void send();
    }
  };

  const messages = state.sendingMessage ? [...state.history, state.sendingMessage] : state.history;

  return (
    <div class="page assistant-page" onKeyDown={onPageKeyDown}>
      <PageHeader title="Assistant">
        <span class="meter" title="This chat's limits">
          {used.userTurns} of {limits.userTurns} turns · {formatCount(used.characters)} of {formatCount(limits.characters)} characters
        </span>
        <button type="button" onClick={newChat}>New chat</button>
      </PageHeader>
      <div class="conversation" ref={log} role="log" aria-label="Conversation" aria-live="polite">
        {messages.length === 0 ? (
          <p class="empty">Ask anything, or pick an action and paste the text to work on.</p>
        ) : (
          messages.map((turn, index) => <MessageView key={index} turn={turn} onCopy={onCopy} onOpenLink={openLink} />)
        )}
        {busy ? <p class="thinking" role="status">Waiting for the answer…</p> : null}
      </div>
      <Notice error={state.error} />
      {full ? <Notice message={failures.conversationLimit} /> : null}
      <div class="composer">
        <div class="actions" role="group" aria-label="Quick action">
          {quickActions.map((action) => (
            <button
              key={action}
              type="button"
              class="chip-button"
              aria-pressed={state.draft.action === action}
              disabled={busy}
              onClick={() => dispatch({ type: 'choose', action })}
            >
              {quickActionLabels[action]}
            </button>
          ))}
        </div>
        {state.draft.image ? (
          <div class="preview">
            <img src={state.draft.image} alt="Screenshot to send" />
            <button type="button" class="quiet" onClick={() => dispatch({ type: 'detach' })}>Remove screenshot</button>
          </div>
        ) : null}
        <textarea
          ref={composer}
          data-first-input
          aria-label="Message"
          placeholder={state.draft.action === 'ask' ? 'Message the assistant' : `Text to ${quickActionLabels[state.draft.action].toLowerCase()}`}
          rows={3}
          value={state.draft.text}
          readOnly={busy}
          onInput={(event) => dispatch({ type: 'edit', text: (event.target as HTMLTextAreaElement).value })}
          onKeyDown={onKeyDown}
        />
        <div class="composer-bar">
          <button
            type="button"
            onClick={capture}
            disabled={busy || state.capturing || used.hasImage}
            title={used.hasImage ? 'One screenshot per chat. Start a new chat to change images.' : undefined}
          >
            {state.capturing ? 'Capturing…' : 'Screenshot'}
          </button>
          <span class={tooLong ? 'counter over' : 'counter'} aria-live="polite">
            {tooLong
              ? failures.tooLong
              : nearLimit
                ? `${formatCount(countCharacters(state.draft.text))} of ${formatCount(limits.sourceCharacters)} characters`
                : 'Enter to send · Shift+Enter for a new line'}
          </span>
          {busy ? (
            <button type="button" class="danger" onClick={stop}>Stop</button>
          ) : (
            <button type="button" class="primary" onClick={send} disabled={full || tooLong || state.draft.text.trim() === ''}>
              Send
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
