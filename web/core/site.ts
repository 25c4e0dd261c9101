// Site-wide settings of the front end, read when the export is built.

export const SITE_TITLE = "Vantrelle";
export const SITE_DESCRIPTION = "The office and driver system for US trucking companies.";

// Social cards need absolute image addresses; the origin can be set per build.
const DEFAULT_SITE_ORIGIN = "https://vantrelle.com";

export function siteOrigin(env: Record<string, string | undefined> = process.env): URL {
  const value = env.DRUVO_SITE_ORIGIN?.trim() || DEFAULT_SITE_ORIGIN;
  const url = new URL(value);
  if (url.protocol !== "https:" && url.protocol !== "http:") {
    throw new Error(`DRUVO_SITE_ORIGIN must be an http or https address, not ${value}`);
  }
  return new URL(url.origin);
}

export const SOCIAL_IMAGE = { url: "/og-image.png", width: 1200, height: 630 } as const;
