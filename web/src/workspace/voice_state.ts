export const speechLanguages = [
  { id: 'en-US', label: 'English (US)' },
  { id: 'zh-CN', label: 'Chinese (Simplified)' },
] as const;
export type SpeechLanguage = (typeof speechLanguages)[number]['id'];

export interface VoiceState {
  language: SpeechLanguage;
  text: string;
  status: string;
  recording: boolean;
  // Set while "speech.start" waits for its reply, so the toggle cannot double-fire.
  starting: boolean;
  error: string | null;
}

export type VoiceEvent =
  | { type: 'language'; language: SpeechLanguage }
  | { type: 'edit'; text: string }
  | { type: 'starting' }
  | { type: 'started' }
  | { type: 'refused'; error: string }
  | { type: 'speech'; text: string; status: string; recording: boolean };

export function initialVoice(locale: string): VoiceState {
  return {
    language: locale.toLowerCase().startsWith('zh') ? 'zh-CN' : 'en-US',
    text: '',
    status: '',
    recording: false,
    starting: false,
    error: null,
  };
}

export function voiceReducer(state: VoiceState, event: VoiceEvent): VoiceState {
  switch (event.type) {
    case 'language':
      return { ...state, language: event.language };
    case 'edit':
      return { ...state, text: event.text };
    case 'starting':
      return { ...state, starting: true, error: null };
    case 'started':
      return { ...state, starting: false };
    case 'refused':
      return { ...state, starting: false, error: event.error };
    case 'speech':
      // The application sends the whole text (what was there plus what was recognised).
      return { ...state, text: event.text, status: event.status, recording: event.recording, starting: false };
  }
}
