import { describe, expect, it } from 'vitest';
import { countCharacters, longerThan } from '../src/workspace/text';

describe('character counting', () => {
  it.each([
    ['plain', 'abc', 3],
    ['CR LF as one', 'a\r\nb', 3],
    ['a family emoji', '👨‍👩‍👧‍👦', 1],
    ['a combining accent', 'e\u0301', 1],
    ['CJK', '你好', 2],
    ['a flag', '🇫🇷x', 2],
  ])('%s', (_name, text, count) => {
    expect(countCharacters(text)).toBe(count);
  });

  it('measures limits in characters', () => {
    expect(longerThan('👍'.repeat(3), 3)).toBe(false);
    expect(longerThan('👍'.repeat(4), 3)).toBe(true);
  });
});
