// Injected at document start into the device editor: one promise-returning entry to the native
// "keyboard" handler, for pages that prefer it to window.webkit.messageHandlers.
(() => {
  const handler = () => window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.keyboard;
  Object.defineProperty(window, 'quorvelKeyboard', {
    value: Object.freeze({
      request: (body) => {
        const target = handler();
        return target ? target.postMessage(body) : Promise.reject(new Error('unavailable'));
      },
    }),
  });
})();
