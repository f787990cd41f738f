// Stands in for the workspace page in the end-to-end tests: reports every event and every result to
// the test's loopback server, in order, and runs the scripts the test hands it.
(() => {
  const base = __REPORT_BASE__;
  let sequence = 0;
  const report = (kind, payload) =>
    fetch(base + '/report', {method: 'POST', body: JSON.stringify({sequence: ++sequence, pageTime: Date.now(), kind, payload})});
  const post = (body) => window.webkit.messageHandlers.workspace.postMessage(body);
  // A request's outcome as a record: {result} when it resolved, {error} when it was rejected.
  const outcome = (promise) => promise.then((result) => ({result}), (error) => ({error: error.message}));
  window.addEventListener('halvane:workspace', (event) => report('event', event.detail));
  window.quorvelTest = {report, post, outcome};
  (async () => {
    for (;;) {
      let script = '';
      try {
        script = await (await fetch(base + '/next')).text();
      } catch (error) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      if (!script) continue;
      try {
        await (0, eval)(script);
      } catch (error) {
        report('script-error', String(error));
      }
    }
  })();
  report('loaded', String(location.href));
})();
// A string literal that would end the script element if it were inlined unchanged.
window.quorvelTest.inlined = '</script><p>not the page</p>';
