// The server address the user types into the gate, reduced to what is kept:
// the origin and the path, without a query, a fragment or trailing "/".

export const SERVER_URL_INVALID = "Enter a valid URL starting with http:// or https://";

export function normaliseServerUrl(text: string): string | null {
  const typed = text.trim();
  if (typed === "") return null;
  let address: URL;
  try {
    address = new URL(typed);
  } catch {
    return null;
  }
  if (address.protocol !== "http:" && address.protocol !== "https:") return null;
  return `${address.origin}${address.pathname}`.replace(/\/+$/, "");
}
