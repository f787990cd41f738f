export const historyLimit = 50;

// This session's clipboard texts, newest first; a text seen again moves to the top.
export function remember(history: readonly string[], text: string): string[] {
  if (text === '' || history[0] === text) return history as string[];
  return [text, ...history.filter((item) => item !== text)].slice(0, historyLimit);
}
