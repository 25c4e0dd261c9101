// Saving the file the viewer shows. The desktop program's own save (a save dialog)
// is not built on its side yet, so a file of the server is handed to the webview as a
// download, as in a browser.

import { apiBlob } from "@/core/api-client";

function handOver(address: string, fileName: string): void {
  const link = document.createElement("a");
  link.href = address;
  link.download = fileName;
  link.rel = "noopener";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

export async function downloadApiFile(apiPath: string, fileName: string): Promise<void> {
  const address = URL.createObjectURL(await apiBlob(apiPath));
  try {
    handOver(address, fileName);
  } finally {
    URL.revokeObjectURL(address);
  }
}

export function downloadAddress(src: string, fileName: string): void {
  handOver(src, fileName);
}
