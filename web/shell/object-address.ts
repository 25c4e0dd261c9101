// Object addresses for fetched files. The page's content security policy lets
// frames, pictures and players use blob: addresses but not requests, so a view that
// needs the bytes of one it was handed reads them from the Blob kept here.

const kept = new Map<string, Blob>();

export function objectAddress(blob: Blob): string {
  const address = URL.createObjectURL(blob);
  kept.set(address, blob);
  return address;
}

export function releaseObjectAddress(address: string): void {
  kept.delete(address);
  URL.revokeObjectURL(address);
}

export const FILE_NOT_READ = "The file could not be read";

/** The bytes behind an address: a kept object address directly, anything else by a request. */
export async function readAddress(address: string): Promise<ArrayBuffer> {
  const blob = kept.get(address);
  if (blob) return blob.arrayBuffer();
  const answer = await fetch(address);
  if (!answer.ok) throw new Error(FILE_NOT_READ);
  return answer.arrayBuffer();
}
