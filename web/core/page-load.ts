// Full page loads. Kept in one place so the rest of the code never touches
// window.location directly.

export function loadPage(address: string): void {
  window.location.assign(address);
}

export function reloadPage(): void {
  window.location.reload();
}
