import type { MessageHandler } from '../common/bridge';

// The native "keyboard" handler: requests answered once, reports and removal as callbacks.

export interface ApplicationEntry {
  id: string;
  name: string;
}

export interface ProfileApplication {
  id: string;
  name: string;
  layer?: number | null;
}

export interface Profiles {
  version: number;
  enabled: boolean;
  defaultLayer: number;
  applications: ProfileApplication[];
}

export interface Snapshot {
  ok: true;
  profiles: Profiles;
  revision: number;
  loadError: boolean;
  foregroundSupported: boolean;
  observed: ApplicationEntry[];
  foreground: ApplicationEntry | null;
  deviceApplied: boolean;
}

export type SaveAnswer = Snapshot | { ok: false; error: string };

export interface DeviceDescription {
  productName: string;
  vendorId: number;
  productId: number;
}

export class Native {
  constructor(private readonly handler: MessageHandler | undefined) {}

  get connected(): boolean {
    return this.handler !== undefined;
  }

  private async ask<T>(body: Record<string, unknown>): Promise<T> {
    if (!this.handler) throw new Error('Quorvel is not connected to this page.');
    return (await this.handler.postMessage(body)) as T;
  }

  readProfiles = () => this.ask<Snapshot>({ action: 'profiles.read' });
  saveProfiles = (profiles: Profiles, revision: number) =>
    this.ask<SaveAnswer>({ action: 'profiles.save', profiles, revision });
  select = () => this.ask<DeviceDescription | null>({ action: 'select' });
  open = () => this.ask<true>({ action: 'open' });
  close = () => this.ask<true>({ action: 'close' });
  send = (bytes: number[]) => this.ask<true>({ action: 'send', reportId: 3, bytes });
}
