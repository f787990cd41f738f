import { describe, expect, it } from 'vitest';
import type { Profiles } from '../src/editor/native';
import {
  applicationRows,
  layerFor,
  saveErrorText,
  withApplicationLayer,
  withDefaultLayer,
} from '../src/editor/profiles';

const base: Profiles = { version: 1, enabled: true, defaultLayer: 1, applications: [] };
const writer = { id: 'mac:bundle:org.example.Writer', name: 'Writer' };
const shell = { id: 'mac:path:/usr/bin/xterm', name: 'xterm' };

describe('application layers', () => {
  it('adds, changes and clears an application layer, keeping its stored name', () => {
    const added = withApplicationLayer(base, writer, 3);
    expect(added.applications).toEqual([{ ...writer, layer: 3 }]);
    const renamed = withApplicationLayer(added, { ...writer, name: 'Writer Pro' }, 2);
    expect(renamed.applications).toEqual([{ ...writer, layer: 2 }]);
    // Following the default leaves the layer out, as the stored document does.
    expect(withApplicationLayer(renamed, writer, null).applications).toEqual([writer]);
    expect(base.applications).toEqual([]);
  });

  it('keeps edits inside the stored document rules', () => {
    expect(withApplicationLayer(base, writer, 255)).toBe(base);
    expect(withDefaultLayer(base, -1)).toBe(base);
    expect(withDefaultLayer(base, 254).defaultLayer).toBe(254);
    const full: Profiles = {
      ...base,
      applications: Array.from({ length: 64 }, (_, i) => ({ id: `mac:bundle:app${i}`, name: `App ${i}` })),
    };
    expect(withApplicationLayer(full, writer, 1)).toBe(full);
    expect(withApplicationLayer(full, full.applications[5], 1).applications[5].layer).toBe(1);
  });

  it('picks the layer of the application in front, else the default', () => {
    const profiles = withApplicationLayer(withApplicationLayer(base, writer, 3), shell, null);
    expect(layerFor(profiles, writer)).toBe(3);
    expect(layerFor(profiles, shell)).toBe(1);
    expect(layerFor(profiles, { id: 'mac:bundle:other', name: 'Other' })).toBe(1);
    expect(layerFor(profiles, null)).toBe(1);
  });

  it('lists stored and observed applications once, by name', () => {
    const profiles = withApplicationLayer(base, writer, 3);
    expect(applicationRows(profiles, [shell, { ...writer, name: 'Writer Pro' }]).map((row) => row.name)).toEqual([
      'Writer',
      'xterm',
    ]);
  });

  it('explains each save outcome', () => {
    expect(saveErrorText('stale')).toMatch(/changed since/);
    expect(saveErrorText('damaged')).toMatch(/keyboard-profiles\.json/);
    expect(saveErrorText('invalid')).toMatch(/break a rule/);
    expect(saveErrorText('Permission denied')).toMatch(/Permission denied/);
  });
});
