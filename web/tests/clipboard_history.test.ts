import { describe, expect, it } from 'vitest';
import { type HistoryEntry, filterHistory, foldQuery, moveSelection } from '../src/workspace/clipboard_history';

describe('the clipboard history', () => {
  it('folds a query as the launcher folds the entries: case and accents ignored', () => {
    const cases: [string, string][] = [
      ['CRÈME Brûlée', 'creme brulee'],
      ['  Straße ', 'strasse'],
      ['ΣΟΦΟΣ', 'σοφοσ'],
      ['Ångström', 'angstrom'],
    ];
    for (const [query, folded] of cases) expect(foldQuery(query)).toBe(folded);
  });

  it('keeps matching texts in order, and images only without a query', () => {
    const text = (id: string, key: string): HistoryEntry => ({ id, kind: 'text', text: key, key, image: '', pinned: false });
    const image: HistoryEntry = { id: 'i', kind: 'image', text: '', key: '', image: 'data:image/png;base64,', pinned: false };
    const entries = [text('a', 'deploy notes'), image, text('b', 'notes for monday')];
    expect(filterHistory(entries, '').map((e) => e.id)).toEqual(['a', 'i', 'b']);
    expect(filterHistory(entries, 'NOTES').map((e) => e.id)).toEqual(['a', 'b']);
    expect(filterHistory(entries, 'tuesday')).toEqual([]);
  });

  it('moves the selection within the list', () => {
    expect([moveSelection(0, -1, 3), moveSelection(2, 1, 3), moveSelection(1, 1, 3), moveSelection(0, 1, 0)]).toEqual([0, 2, 2, 0]);
  });
});
