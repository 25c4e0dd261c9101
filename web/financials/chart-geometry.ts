// Where a month chart's pieces go: pure arithmetic, so the drawing only draws.

export interface ChartScale {
  min: number;
  max: number;
  ticks: number[];
}

export const CHART_MARGIN = { left: 64, right: 8, top: 12, bottom: 28 } as const;
/** The share of a month's slot its bars take together. */
const GROUP_SHARE = 0.72;
/** The widest a tip may be. */
export const TIP_WIDTH = 240;

/** Month labels go under every n-th slot so that none overlaps the next: max(1, ceil(2.2 × font / slot)). */
export function labelEvery(labelFontPx: number, slotWidth: number): number {
  if (!(slotWidth > 0) || !(labelFontPx > 0)) return 1;
  return Math.max(1, Math.ceil((2.2 * labelFontPx) / slotWidth));
}

export interface Bar {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ChartGeometry {
  width: number;
  height: number;
  plot: { left: number; top: number; width: number; height: number };
  slotWidth: number;
  /** The vertical position of a value. */
  y: (value: number) => number;
  /** The centre of a month's slot. */
  centre: (index: number) => number;
  /** The bar of one series in a month's slot; at least 1 pixel high. */
  bar: (index: number, series: number, value: number) => Bar;
}

export function chartGeometry(width: number, height: number, count: number, barsPerSlot: number, scale: ChartScale): ChartGeometry {
  const plot = {
    left: CHART_MARGIN.left,
    top: CHART_MARGIN.top,
    width: Math.max(1, width - CHART_MARGIN.left - CHART_MARGIN.right),
    height: Math.max(1, height - CHART_MARGIN.top - CHART_MARGIN.bottom),
  };
  const slotWidth = plot.width / Math.max(1, count);
  const span = scale.max - scale.min || 1;
  const y = (value: number) => plot.top + ((scale.max - value) / span) * plot.height;
  const centre = (index: number) => plot.left + slotWidth * (index + 0.5);
  const group = slotWidth * GROUP_SHARE;
  const each = group / Math.max(1, barsPerSlot);
  const bar = (index: number, series: number, value: number): Bar => {
    const zero = y(Math.min(scale.max, Math.max(scale.min, 0)));
    const top = y(value);
    const height = Math.max(1, Math.abs(top - zero));
    return {
      x: centre(index) - group / 2 + series * each,
      y: value >= 0 ? zero - height : zero,
      width: Math.max(1, each - 1),
      height,
    };
  };
  return { width, height, plot, slotWidth, y, centre, bar };
}

/** A tip's left edge: centred on `x`, kept inside the chart. */
export function tipLeft(x: number, tipWidth: number, chartWidth: number): number {
  return Math.max(0, Math.min(x - tipWidth / 2, chartWidth - tipWidth));
}
