// The application's script-message handlers, one per front end: "workspace", "setup", "keyboard".
export interface MessageHandler {
  postMessage(body: unknown): Promise<unknown> | unknown;
}

export type HandlerName = 'workspace' | 'setup' | 'keyboard';

interface WebKitWindow {
  webkit?: { messageHandlers?: Partial<Record<HandlerName, MessageHandler>> };
}

// Absent when the page runs outside the application (a browser, a preview tool).
export function findMessageHandler(win: Window, name: HandlerName): MessageHandler | undefined {
  return (win as unknown as WebKitWindow).webkit?.messageHandlers?.[name];
}
