// Placed before the workspace page's script: answers "chat" itself and drives the real page through
// __ROUNDS__ full conversations. In each, 19 turns are answered first, then the time from the 20th
// answer's arrival (the request held 39 messages) until the page has put it in the DOM is taken, and
// how many earlier messages changed on the way. The figures become the name of an element that
// AT-SPI reads.
(() => {
  const real = window.webkit.messageHandlers.workspace;
  let answerTurn = null;
  const probe = {
    postMessage(body) {
      if (body && body.action === 'chat') return new Promise((resolve) => (answerTurn = resolve));
      return real.postMessage(body);
    },
  };
  Object.defineProperty(window, 'webkit', { value: { messageHandlers: { workspace: probe } }, configurable: true });

  const paragraph = 'A monad wraps a value and **chains** the steps that use it, so each step sees the last result. ';
  const code = "```ts\nfunction bind<T, U>(value: Maybe<T>, step: (v: T) => Maybe<U>): Maybe<U> {\n" +
    "  return value === null ? null : step(value);\n}\nconst total = bind(parse(input), (n) => bind(check(n), double));\n```\n";
  // About 2,400 characters: headings, lists, inline code and two code blocks.
  const answer = (n) => `## Answer ${n}\n\n${paragraph.repeat(6)}\n\n- first \`step\`\n- second step\n- third step\n\n` +
    `${code}\n${paragraph.repeat(6)}\n\n${code}\n> ${paragraph}\n`;

  const wait = () => new Promise((resolve) => setTimeout(resolve, 2));
  const until = async (probe) => {
    for (;;) {
      const value = probe();
      if (value) return value;
      await wait();
    }
  };
  const button = (text) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === text && !b.disabled);
  const setText = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;

  async function ask(n) {
    const composer = await until(() => document.querySelector('textarea[aria-label="Message"]'));
    setText.call(composer, `question ${n}`);
    composer.dispatchEvent(new Event('input', { bubbles: true }));
    answerTurn = null;
    (await until(() => button('Send'))).click();
    return until(() => answerTurn);
  }

  const answers = (log) => log.querySelectorAll('article.message.assistant').length;

  async function conversation() {
    const log = await until(() => document.querySelector('[aria-label="Conversation"]'));
    if (answers(log) > 0) (await until(() => button('New chat'))).click();
    await until(() => answers(log) === 0);
    for (let n = 1; n < 20; n++) {
      (await ask(n))({ ok: true, text: answer(n) });
      await until(() => answers(log) === n);
    }
    const reply = await ask(20);
    const earlier = [...log.querySelectorAll('article.message')];
    return new Promise((done) => {
      let start = 0;
      const observer = new MutationObserver((records) => {
        const script = performance.now() - start;
        void log.scrollHeight; // the layout of the new answer
        const layout = performance.now() - start;
        observer.disconnect();
        const changed = new Set(records.flatMap((r) => earlier.filter((m) => m.contains(r.target))));
        done({ script, layout, changed: changed.size, shown: answers(log) });
      });
      observer.observe(log, { childList: true, subtree: true, attributes: true, characterData: true });
      start = performance.now();
      reply({ ok: true, text: answer(20) });
    });
  }

  async function drive() {
    (await until(() => button('Assistant'))).click();
    const results = [];
    for (let round = 0; round < __ROUNDS__; round++) results.push(await conversation());
    const mark = document.createElement('p');
    mark.setAttribute('aria-label', 'conversation render ' + JSON.stringify(results));
    mark.textContent = '.';
    document.body.appendChild(mark);
  }
  window.addEventListener('load', () => void drive());
})();
