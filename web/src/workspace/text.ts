// Limits are counted the way the application counts them: user-perceived characters
// (extended grapheme clusters), or UTF-16 code units where a rule says so (plain .length).
const segmenter =
  typeof Intl !== 'undefined' && 'Segmenter' in Intl
    ? new Intl.Segmenter(undefined, { granularity: 'grapheme' })
    : null;

// Segmenting is slow on long texts, so plain ASCII (one character per unit, but CR LF is one)
// is counted directly.
const ascii = /^[\x00-\x7f]*$/;

export function countCharacters(text: string): number {
  if (ascii.test(text)) return text.length - (text.match(/\r\n/g)?.length ?? 0);
  if (!segmenter) return Array.from(text).length;
  let count = 0;
  for (const _ of segmenter.segment(text)) count++;
  return count;
}

// A text never has more characters than UTF-16 units, so most checks need no counting.
export function longerThan(text: string, limit: number): boolean {
  return text.length > limit && countCharacters(text) > limit;
}

export function isBlank(text: string): boolean {
  return text.trim().length === 0;
}

export function formatCount(value: number): string {
  return value.toLocaleString('en-US');
}
