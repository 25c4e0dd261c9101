// The pad's strokes: points in CSS pixels kept inside the canvas, and the ink
// they lay down (the sum of their segments' lengths).

export interface Point {
  x: number;
  y: number;
}

export type Stroke = readonly Point[];

export const INK_COLOUR = "#0f172a";
export const PAPER_COLOUR = "#ffffff";
export const LINE_WIDTH = 2.5;

/** The point moved to the nearest place on a canvas of `width` × `height`. */
export function clampPoint(point: Point, width: number, height: number): Point {
  const inside = (value: number, most: number) => Math.min(Math.max(Number.isFinite(value) ? value : 0, 0), Math.max(most, 0));
  return { x: inside(point.x, width), y: inside(point.y, height) };
}

export function strokeLength(stroke: Stroke): number {
  let length = 0;
  for (let at = 1; at < stroke.length; at++) {
    length += Math.hypot(stroke[at].x - stroke[at - 1].x, stroke[at].y - stroke[at - 1].y);
  }
  return length;
}

export function inkLength(strokes: readonly Stroke[]): number {
  return strokes.reduce((total, stroke) => total + strokeLength(stroke), 0);
}

/** The drawing's operations, for any 2D context: a dot for a single point, else a line. */
export function drawStroke(context: CanvasRenderingContext2D, stroke: Stroke): void {
  if (stroke.length === 0) return;
  context.strokeStyle = INK_COLOUR;
  context.fillStyle = INK_COLOUR;
  context.lineWidth = LINE_WIDTH;
  context.lineCap = "round";
  context.lineJoin = "round";
  context.beginPath();
  if (stroke.length === 1) {
    context.arc(stroke[0].x, stroke[0].y, LINE_WIDTH / 2, 0, Math.PI * 2);
    context.fill();
    return;
  }
  context.moveTo(stroke[0].x, stroke[0].y);
  for (const point of stroke.slice(1)) context.lineTo(point.x, point.y);
  context.stroke();
}
