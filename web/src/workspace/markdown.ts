import MarkdownIt from 'markdown-it';

// Answers come from a remote service: no raw HTML, no remote images (they would load inside the
// view), and only web and mail links, which open outside the view.
function createRenderer() {
  const md = new MarkdownIt({ html: false, linkify: true, typographer: false });
  md.disable('image');
  md.validateLink = (url) => /^(https?:|mailto:)/i.test(url.trim());

  const defaultLinkOpen = md.renderer.rules.link_open ?? ((tokens, idx, options, _env, self) => self.renderToken(tokens, idx, options));
  md.renderer.rules.link_open = (tokens, idx, options, env, self) => {
    tokens[idx].attrSet('target', '_blank');
    tokens[idx].attrSet('rel', 'noopener noreferrer');
    return defaultLinkOpen(tokens, idx, options, env, self);
  };

  const defaultFence = md.renderer.rules.fence!;
  md.renderer.rules.fence = (tokens, idx, options, env, self) => {
    const language = tokens[idx].info.trim().split(/\s+/)[0] ?? '';
    const label = language ? `Copy ${md.utils.escapeHtml(language)} code` : 'Copy code';
    return (
      `<div class="code-block"><button type="button" class="code-copy" aria-label="${label}">Copy</button>` +
      defaultFence(tokens, idx, options, env, self) +
      '</div>'
    );
  };

  return md;
}

// Made on first use, so building it does not delay the page's start.
let renderer: ReturnType<typeof createRenderer> | null = null;

export function renderMarkdown(text: string): string {
  renderer ??= createRenderer();
  return renderer.render(text);
}

// The code text that belongs to a copy button rendered above.
export function codeForCopyButton(button: Element): string | null {
  if (!button.classList.contains('code-copy')) return null;
  const code = button.parentElement?.querySelector('pre code');
  return code ? (code.textContent ?? '') : null;
}
