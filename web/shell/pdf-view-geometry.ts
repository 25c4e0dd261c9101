// The PDF view's numbers: zoom, page sizes, the canvas pixel cap, the current page
// and the scroll that keeps a point still.

export type PdfLayout = "fill" | "flow" | "thumbnail";

export const PDF_ZOOM_MIN = 0.5;
export const PDF_ZOOM_MAX = 5;
export const PDF_ZOOM_STEP = 1.25;
/** No page canvas holds more pixels than this, whatever the zoom and screen. */
export const CANVAS_PIXEL_CAP = 8_000_000;
/** The fill layout's box keeps this much of its width clear of the pages. */
export const FILL_GUTTER = 16;

export function clampZoom(zoom: number): number {
  if (!(typeof zoom === "number" && zoom > 0 && Number.isFinite(zoom))) return 1;
  return Math.min(PDF_ZOOM_MAX, Math.max(PDF_ZOOM_MIN, zoom));
}

export const zoomIn = (zoom: number) => clampZoom(clampZoom(zoom) * PDF_ZOOM_STEP);
export const zoomOut = (zoom: number) => clampZoom(clampZoom(zoom) / PDF_ZOOM_STEP);

export function pageWidth(boxWidth: number, zoom: number, layout: PdfLayout): number {
  const room = layout === "fill" ? boxWidth - FILL_GUTTER : boxWidth;
  const scale = layout === "thumbnail" ? 1 : clampZoom(zoom);
  return Math.max(0, Math.floor(room * scale));
}

export interface CanvasSize {
  ratio: number;
  width: number;
  height: number;
}

/** The canvas for a page of `cssWidth` × `cssHeight`, held under the pixel cap. */
export function canvasSize(screenRatio: number | undefined, cssWidth: number, cssHeight: number): CanvasSize {
  const screen = typeof screenRatio === "number" && screenRatio > 0 && Number.isFinite(screenRatio) ? screenRatio : 1;
  const area = cssWidth * cssHeight;
  const ratio = area > 0 ? Math.min(screen, Math.sqrt(CANVAS_PIXEL_CAP / area)) : screen;
  return {
    ratio,
    width: Math.max(1, Math.floor(cssWidth * ratio)),
    height: Math.max(1, Math.floor(cssHeight * ratio)),
  };
}

export function pageName(title: string, page: number, total: number): string {
  return total === 1 ? title : `${title}, page ${page} of ${total}`;
}

export function pageLine(total: number, current: number): string {
  if (total <= 0) return "";
  if (total === 1) return "1 page";
  return `Page ${current} of ${total}`;
}

/** A span along the scrolling axis: a page, or the visible area. */
export interface Span {
  top: number;
  bottom: number;
}

/** The page (1-based) the reader is on, from the pages' spans and the visible area. */
export function currentPage(pages: Span[], view: Span): number {
  if (pages.length === 0) return 0;
  const last = pages[pages.length - 1];
  if (last.top >= view.top && last.bottom <= view.bottom) return pages.length;
  let best = -1;
  let bestHeight = 0;
  pages.forEach((page, index) => {
    const seen = Math.min(page.bottom, view.bottom) - Math.max(page.top, view.top);
    if (seen > 0 && (best < 0 || seen > bestHeight + 1)) {
      best = index;
      bestHeight = seen;
    }
  });
  if (best >= 0) return best + 1;
  const middle = (view.top + view.bottom) / 2;
  let nearest = 0;
  let distance = Infinity;
  pages.forEach((page, index) => {
    const away = middle < page.top ? page.top - middle : middle > page.bottom ? middle - page.bottom : 0;
    if (away < distance) {
      nearest = index;
      distance = away;
    }
  });
  return nearest + 1;
}

/** The scroll offset that keeps the point under `anchor` still when sizes grow by `ratio`. */
export function anchoredOffset(offset: number, anchor: number, ratio: number): number {
  return Math.max(0, (offset + anchor) * ratio - anchor);
}

export function pinchZoom(startZoom: number, startDistance: number, distance: number): number {
  if (!(startDistance > 0)) return clampZoom(startZoom);
  return clampZoom(startZoom * (distance / startDistance));
}
