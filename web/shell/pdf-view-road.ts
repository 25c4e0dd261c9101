// Which road a PDF view takes: the browser's own viewer in a frame, or PDF.js.

export type PdfRoad = "frame" | "pdfjs";

/**
 * The frame when the browser says it has a PDF viewer of its own. WebKitGTK says so,
 * but for an object address on the app's own scheme its viewer drops the fragment
 * (it always opens at page 1), so those go to PDF.js.
 */
export function pdfRoad(pdfViewerEnabled: boolean | undefined, src: string, pageProtocol: string): PdfRoad {
  if (pdfViewerEnabled !== true) return "pdfjs";
  return src.startsWith("blob:") && pageProtocol === "app:" ? "pdfjs" : "frame";
}
