// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { codeForCopyButton, renderMarkdown } from '../src/workspace/markdown';

describe('answer rendering', () => {
  it('shows raw HTML as text', () => {
    const html = renderMarkdown('Hi <img src=x onerror=alert(1)> <script>alert(2)</script>');
    expect(html).not.toContain('<img');
    expect(html).not.toContain('<script');
    expect(html).toContain('&lt;script&gt;');
  });

  it('opens web links outside the view and refuses other schemes', () => {
    const html = renderMarkdown('[site](https://example.org) [bad](javascript:alert(1)) [file](file:///etc/passwd)');
    expect(html).toContain('<a href="https://example.org" target="_blank" rel="noopener noreferrer">site</a>');
    expect(html).not.toContain('href="javascript');
    expect(html).not.toContain('href="file:');
  });

  it('does not load images named by the answer', () => {
    expect(renderMarkdown('![pixel](https://tracker.example/p.png)')).not.toContain('<img');
  });

  it('gives each code block a named copy button that copies exactly its code', () => {
    const host = document.createElement('div');
    host.innerHTML = renderMarkdown('Run:\n\n```sh\necho "<b>" && ls\n```\n');
    const button = host.querySelector('button.code-copy')!;
    expect(button.getAttribute('aria-label')).toBe('Copy sh code');
    expect(codeForCopyButton(button)).toBe('echo "<b>" && ls\n');
    expect(codeForCopyButton(host.querySelector('pre')!)).toBeNull();
  });
});
