export const pageRoutes = ['assistant', 'clipboard', 'voice', 'settings', 'devices'] as const;
export type PageRoute = (typeof pageRoutes)[number];

export function isPageRoute(value: unknown): value is PageRoute {
  return typeof value === 'string' && (pageRoutes as readonly string[]).includes(value);
}
