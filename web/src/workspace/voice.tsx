import { useState } from 'preact/hooks';
import type { Bridge } from './bridge';
import { type SpeechLanguage, type VoiceEvent, type VoiceState, speechLanguages } from './voice_state';
import { Notice, PageHeader, Section } from './ui';

interface Props {
  bridge: Bridge;
  state: VoiceState;
  dispatch: (event: VoiceEvent) => void;
  onSendToAssistant: (text: string) => void;
  onCopy: (text: string) => Promise<string | null>;
}

export function VoicePage({ bridge, state, dispatch, onSendToAssistant, onCopy }: Props) {
  const [copyNote, setCopyNote] = useState<{ error?: string; message?: string }>({});

  const toggle = async () => {
    if (state.recording) {
      await bridge.send('speech.stop');
      return;
    }
    dispatch({ type: 'starting' });
    const reply = await bridge.send('speech.start', { language: state.language, text: state.text });
    dispatch(reply.ok ? { type: 'started' } : { type: 'refused', error: reply.error });
  };

  const copy = async () => {
    const error = await onCopy(state.text);
    setCopyNote(error ? { error } : { message: 'Copied to the clipboard.' });
  };

  return (
    <div class="page">
      <PageHeader title="Voice" />
      <Section title="Recording">
        <div class="row">
          <label class="field inline">
            <span>Language</span>
            <select
              value={state.language}
              disabled={state.recording}
              onChange={(event) => dispatch({ type: 'language', language: (event.target as HTMLSelectElement).value as SpeechLanguage })}
            >
              {speechLanguages.map((language) => (
                <option key={language.id} value={language.id}>{language.label}</option>
              ))}
            </select>
          </label>
          <button
            type="button"
            class={state.recording ? 'danger record' : 'primary record'}
            data-first-input
            aria-pressed={state.recording}
            disabled={state.starting}
            onClick={toggle}
          >
            {state.recording ? 'Stop recording' : 'Start recording'}
          </button>
        </div>
        <p class={state.recording ? 'status live' : 'status'} role="status">
          {state.status || (state.recording ? 'Listening…' : 'Press Start recording and speak.')}
        </p>
        <Notice error={state.error} />
      </Section>
      <Section title="Transcript">
        <textarea
          aria-label="Transcript"
          rows={8}
          value={state.text}
          readOnly={state.recording}
          placeholder="What you say appears here. You can edit it when the recording stops."
          onInput={(event) => dispatch({ type: 'edit', text: (event.target as HTMLTextAreaElement).value })}
        />
        <div class="row">
          <button type="button" onClick={copy} disabled={state.text === ''}>Copy</button>
          <button type="button" class="primary" onClick={() => onSendToAssistant(state.text)} disabled={state.text.trim() === ''}>
            Send to assistant
          </button>
        </div>
        <Notice error={copyNote.error} message={copyNote.message} />
      </Section>
    </div>
  );
}
