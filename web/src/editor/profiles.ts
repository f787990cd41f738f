import type { ApplicationEntry, ProfileApplication, Profiles } from './native';

// The same limits the native store checks; the page keeps edits inside them.
export const highestLayer = 254;
export const maximumApplications = 64;

export function withEnabled(profiles: Profiles, enabled: boolean): Profiles {
  return { ...profiles, enabled };
}

export function withDefaultLayer(profiles: Profiles, layer: number): Profiles {
  if (!Number.isInteger(layer) || layer < 0 || layer > highestLayer) return profiles;
  return { ...profiles, defaultLayer: layer };
}

// Gives an application its own layer, or (null) makes it follow the default; a new application is
// added with the name it was seen under, unless the list is full.
export function withApplicationLayer(profiles: Profiles, application: ApplicationEntry, layer: number | null): Profiles {
  if (layer !== null && (!Number.isInteger(layer) || layer < 0 || layer > highestLayer)) return profiles;
  const known = profiles.applications.some((entry) => entry.id === application.id);
  if (!known && profiles.applications.length >= maximumApplications) return profiles;
  const entry = (current?: ProfileApplication): ProfileApplication => {
    const next: ProfileApplication = { id: application.id, name: current?.name ?? application.name };
    if (layer !== null) next.layer = layer;
    return next;
  };
  const applications = known
    ? profiles.applications.map((current) => (current.id === application.id ? entry(current) : current))
    : [...profiles.applications, entry()];
  return { ...profiles, applications };
}

// The applications to list: those in the document, then those seen in front, each once, by name.
export function applicationRows(profiles: Profiles, observed: readonly ApplicationEntry[]): ProfileApplication[] {
  const rows = new Map<string, ProfileApplication>();
  for (const application of profiles.applications) rows.set(application.id, application);
  for (const application of observed) if (!rows.has(application.id)) rows.set(application.id, { ...application });
  return [...rows.values()].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// The layer the keyboard should use while `foreground` is in front.
export function layerFor(profiles: Profiles, foreground: ApplicationEntry | null): number {
  const entry = foreground && profiles.applications.find((application) => application.id === foreground.id);
  return entry?.layer ?? profiles.defaultLayer;
}

export function saveErrorText(error: string): string {
  switch (error) {
    case 'stale':
      return 'The profiles changed since this page read them. They were reloaded; make your change again.';
    case 'damaged':
      return 'The saved profiles file could not be read, so it is left untouched. Repair or remove keyboard-profiles.json and restart Quorvel.';
    case 'invalid':
      return 'These profiles break a rule (layers 0 to 254, at most 64 applications, names not empty) and were not saved.';
    case 'invalidProfiles':
      return 'The page sent incomplete profiles. Reload the editor and try again.';
    default:
      return `The profiles could not be saved: ${error}`;
  }
}
