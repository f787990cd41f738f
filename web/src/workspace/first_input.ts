// The control a page's keyboard starts in when the application opens it: marked in each page with
// data-first-input. A text box gets its caret after what it holds, so a handed-over draft is continued.
export function focusFirstInput(page: ParentNode | null): boolean {
  const target = page?.querySelector<HTMLElement>('[data-first-input]');
  if (!target) return false;
  target.focus();
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLInputElement) {
    const end = target.value.length;
    try {
      target.setSelectionRange(end, end);
    } catch {
      // inputs without a caret (buttons, checkboxes) have no selection
    }
  }
  return true;
}
