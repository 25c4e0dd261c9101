// Saving a ready address the viewer shows (not a file of the server, which goes through
// saveApiFile): handed to the webview as a download, as in a browser.

function handOver(address: string, fileName: string): void {
  const link = document.createElement("a");
  link.href = address;
  link.download = fileName;
  link.rel = "noopener";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

export function downloadAddress(src: string, fileName: string): void {
  handOver(src, fileName);
}
