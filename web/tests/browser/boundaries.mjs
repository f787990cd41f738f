// Runs inside the page (self-contained: it is sent as text). What axe-core does not measure: the
// boundary of each field (its border or its fill against what is behind it, or the box it sits in
// when it has neither) and, when `focused`, each focus indicator, both at least 3:1. Returns one line
// per failure.
export function controlBoundaries(focused) {
  const parse = (text) => {
    const rgb = text.match(/^rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)$/);
    if (rgb) return [+rgb[1], +rgb[2], +rgb[3], rgb[4] === undefined ? 1 : +rgb[4]];
    const srgb = text.match(/^color\(srgb ([\d.e-]+) ([\d.e-]+) ([\d.e-]+)(?: \/ ([\d.]+))?\)$/);
    if (srgb) return [srgb[1] * 255, srgb[2] * 255, srgb[3] * 255, srgb[4] === undefined ? 1 : +srgb[4]];
    return null;
  };
  const over = (top, bottom) => top.slice(0, 3).map((c, i) => c * top[3] + bottom[i] * (1 - top[3])).concat(1);
  const luminance = ([r, g, b]) => {
    const channel = (c) => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  const ratio = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  // The colour behind an element: the fills of its ancestors laid over the white canvas.
  const behind = (element) => {
    const fills = [];
    for (let node = element.parentElement; node; node = node.parentElement) {
      const fill = parse(getComputedStyle(node).backgroundColor);
      if (fill && fill[3] > 0) fills.push(fill);
      if (fill && fill[3] === 1) break;
    }
    return fills.reverse().reduce((below, fill) => over(fill, below), [255, 255, 255, 1]);
  };
  const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility === 'visible';
  const name = (element) =>
    `${element.tagName.toLowerCase()}${element.className && typeof element.className === 'string' ? '.' + element.className.trim().replace(/\s+/g, '.') : ''}` +
    ` "${(element.getAttribute('aria-label') ?? element.textContent ?? '').trim().slice(0, 30)}"`;
  // How well a box stands out from what is behind it: its border or its fill, whichever is stronger.
  const standing = (box) => {
    const style = getComputedStyle(box);
    const back = behind(box);
    const fill = style.backgroundImage === 'none' ? over(parse(style.backgroundColor) ?? [0, 0, 0, 0], back) : null;
    const border = parseFloat(style.borderTopWidth) > 0 && style.borderTopStyle !== 'none' ? parse(style.borderTopColor) : null;
    return Math.max(fill ? ratio(fill, back) : 1, border ? ratio(over(border, back), back) : 1);
  };

  // A focus indicator: the outline, or else the border, against what is behind the box.
  const indicator = (box) => {
    const style = getComputedStyle(box);
    const back = behind(box);
    const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 ? parse(style.outlineColor) : null;
    const border = parseFloat(style.borderTopWidth) > 0 && style.borderTopStyle !== 'none' ? parse(style.borderTopColor) : null;
    return Math.max(outline ? ratio(over(outline, back), back) : 1, border ? ratio(over(border, back), back) : 1);
  };

  const problems = [];
  const fields = 'input:not([type="checkbox"]):not([type="radio"]):not([type="hidden"]), select, textarea, input[type="radio"]';
  for (const field of document.querySelectorAll(fields)) {
    if (!shown(field) || field.disabled) continue;
    if (field.type === 'radio' && getComputedStyle(field).appearance !== 'none') continue; // drawn by the engine
    let box = field;
    // A field without a border or fill of its own is drawn by the box it sits in (the composer).
    if (standing(box) < 1.05 && field.parentElement) box = field.parentElement;
    const value = standing(box);
    if (value < 3) problems.push(`field boundary ${value.toFixed(2)}:1: ${name(field)}`);
  }
  if (focused) {
    for (const control of document.querySelectorAll('button, a[href], input, select, textarea, [tabindex]:not([tabindex="-1"])')) {
      if (!shown(control) || control.disabled) continue;
      // A field without a ring of its own shows focus on the box it sits in (the composer).
      const box = indicator(control) > 1 || !control.parentElement ? control : control.parentElement;
      const value = indicator(box);
      if (value < 3) problems.push(`focus indicator ${value.toFixed(2)}:1: ${name(control)}`);
    }
  }
  return problems;
}
