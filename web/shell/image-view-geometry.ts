// The image view's numbers: zoom bounds and steps, and how a quarter-turned picture fits its box.

export const IMAGE_ZOOM_MIN = 1;
export const IMAGE_ZOOM_MAX = 8;
export const IMAGE_ZOOM_STEP = 1.4;
/** A double click on a picture at its fit zooms to this. */
export const IMAGE_ZOOM_DOUBLE_CLICK = 2.5;

export function clampImageZoom(zoom: number): number {
  if (!(zoom > 0 && Number.isFinite(zoom))) return IMAGE_ZOOM_MIN;
  return Math.min(IMAGE_ZOOM_MAX, Math.max(IMAGE_ZOOM_MIN, zoom));
}

export const imageZoomIn = (zoom: number) => clampImageZoom(zoom * IMAGE_ZOOM_STEP);
export const imageZoomOut = (zoom: number) => clampImageZoom(zoom / IMAGE_ZOOM_STEP);

/** 0, 90, 180 or 270. */
export function quarterTurn(degrees: number | undefined): number {
  const turned = Math.round((degrees ?? 0) / 90) * 90;
  return ((turned % 360) + 360) % 360;
}

export interface Size {
  width: number;
  height: number;
}

/**
 * The extra scale a picture turned by a quarter needs to fit the box it was laid out
 * in unturned; 1 for 0° and 180°.
 */
export function rotatedFit(degrees: number, box: Size, natural: Size): number {
  const turn = quarterTurn(degrees);
  if (turn !== 90 && turn !== 270) return 1;
  if (!(box.width > 0 && box.height > 0 && natural.width > 0 && natural.height > 0)) return 1;
  const s = Math.min(1, box.width / natural.width, box.height / natural.height);
  return Math.min(box.width / (natural.height * s), box.height / (natural.width * s));
}
