// A random identifier made on this device, for a request the server must take
// only once however often it is sent: a UUID where the browser makes one, else
// 32 hexadecimal digits from the secure random source, else time and chance.

interface RandomSource {
  randomUUID?: () => string;
  getRandomValues?: (bytes: Uint8Array) => Uint8Array;
}

export function randomId(source: RandomSource | undefined = globalThis.crypto): string {
  try {
    if (typeof source?.randomUUID === "function") return source.randomUUID();
  } catch {
    // Outside a secure context the browser refuses; the next way serves.
  }
  try {
    if (typeof source?.getRandomValues === "function") {
      const bytes = source.getRandomValues(new Uint8Array(16));
      return [...bytes].map((byte) => byte.toString(16).padStart(2, "0")).join("");
    }
  } catch {
    // As above.
  }
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}${Math.random().toString(36).slice(2)}`;
}
