// Placed before the workspace page's script: times each edit of the clipboard history's search field,
// from the input event to the rows laid out (the page renders in a microtask, so a task queued at the
// input runs after it), and writes the times into an element the benchmark reads.
(() => {
  const times = [];
  document.addEventListener('input', (event) => {
    if (event.target?.getAttribute?.('aria-label') !== 'Search clipboard history') return;
    const start = performance.now();
    setTimeout(() => {
      void document.querySelector('[aria-label="Clipboard history"]')?.offsetHeight;
      times.push(performance.now() - start);
      let mark = document.getElementById('filter-times');
      if (!mark) {
        mark = document.createElement('p');
        mark.id = 'filter-times';
        mark.textContent = '.';
        document.body.appendChild(mark);
      }
      mark.setAttribute('aria-label', 'filter times ' + JSON.stringify(times));
    }, 0);
  }, true);
})();
