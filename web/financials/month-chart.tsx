"use client";

// A chart of months drawn in SVG: bars side by side in each month's slot, an
// optional line through the months, grid lines at the scale's ticks, and a tip
// for the month pointed at or focused. Sized to its box and redrawn on resize.

import { useEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type RefObject } from "react";
import { TIP_WIDTH, chartGeometry, labelEvery, tipLeft, type ChartScale } from "./chart-geometry";
import { monthShort } from "./financial-formats";
import styles from "./financials.module.css";

export interface ChartSeries {
  key: string;
  label: string;
  colour: string;
  /** One value a month. */
  values: readonly number[];
}

export interface MonthTip {
  title: string;
  lines: readonly string[];
}

export interface MonthChartProps {
  /** The chart's accessible name. */
  label: string;
  /** "YYYY-MM", one a slot. */
  months: readonly string[];
  bars: readonly ChartSeries[];
  line?: ChartSeries | null;
  scale: ChartScale;
  tickLabel: (value: number) => string;
  /** A month's accessible name. */
  slotName: (index: number) => string;
  tip: (index: number) => MonthTip;
  /** Whether a bar of this value is drawn. */
  drawn: (value: number) => boolean;
  /** The arrow keys, Home and End move between months; Escape closes the tip; a click shows it. */
  keyboard?: boolean;
  /** The legend under the chart; left out for one series. */
  legend?: boolean;
  height?: number;
}

const LABEL_REM = 0.75;

/** The box's width, followed as it changes. */
export function useWidth<T extends HTMLElement>(): [RefObject<T | null>, number] {
  const box = useRef<T>(null);
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const measure = () => setWidth(element.getBoundingClientRect().width);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [box, width];
}

function rootFontPx(): number {
  if (typeof window === "undefined") return 16;
  const size = Number.parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size : 16;
}

export function MonthChart(props: MonthChartProps) {
  const { label, months, bars, line, scale, tickLabel, slotName, tip, drawn, keyboard = false, legend = true, height = 260 } = props;
  const [box, measured] = useWidth<HTMLDivElement>();
  const [active, setActive] = useState<number | null>(null);
  const slots = useRef<(SVGGElement | null)[]>([]);
  const width = Math.max(160, measured || 640);
  const geometry = chartGeometry(width, height, months.length, bars.length, scale);
  const fontPx = rootFontPx() * LABEL_REM;
  const every = labelEvery(fontPx, geometry.slotWidth);
  const shownActive = active !== null && active < months.length ? active : null;

  const move = (event: KeyboardEvent<SVGGElement>, index: number) => {
    if (!keyboard) return;
    const last = months.length - 1;
    const to: Record<string, number> = { ArrowRight: Math.min(last, index + 1), ArrowLeft: Math.max(0, index - 1), Home: 0, End: last };
    if (event.key === "Escape") {
      event.preventDefault();
      setActive(null);
      return;
    }
    if (!(event.key in to)) return;
    event.preventDefault();
    setActive(to[event.key]);
    slots.current[to[event.key]]?.focus();
  };

  const tipShown = shownActive === null ? null : tip(shownActive);
  const tipWidth = Math.min(TIP_WIDTH, width);
  const linePoints = line ? line.values.map((value, index) => `${geometry.centre(index)},${geometry.y(value)}`).join(" ") : "";

  return (
    <figure className={styles.chart} role="group" aria-label={label}>
      <div ref={box} className={styles.chartBox} onMouseLeave={() => setActive(null)}>
        <svg width={width} height={height} viewBox={`0 0 ${width} ${height}`} className={styles.chartSvg}>
          {scale.ticks.map((tick) => (
            <g key={tick} aria-hidden="true">
              <line
                x1={geometry.plot.left}
                x2={geometry.plot.left + geometry.plot.width}
                y1={geometry.y(tick)}
                y2={geometry.y(tick)}
                className={tick === 0 ? styles.chartZero : styles.chartGrid}
              />
              <text x={geometry.plot.left - 6} y={geometry.y(tick)} className={styles.chartTick} textAnchor="end" dominantBaseline="middle">
                {tickLabel(tick)}
              </text>
            </g>
          ))}
          {months.map((month, index) => {
            const left = geometry.plot.left + geometry.slotWidth * index;
            return (
              <g
                key={`${month}-${index}`}
                ref={(node) => {
                  slots.current[index] = node;
                }}
                tabIndex={0}
                role="img"
                aria-label={slotName(index)}
                className={styles.chartSlot}
                onMouseEnter={() => setActive(index)}
                onFocus={() => setActive(index)}
                onBlur={() => setActive((shown) => (shown === index ? null : shown))}
                onClick={keyboard ? () => setActive(index) : undefined}
                onKeyDown={(event) => move(event, index)}
              >
                <rect
                  x={left}
                  y={geometry.plot.top}
                  width={geometry.slotWidth}
                  height={geometry.plot.height}
                  className={index === shownActive ? styles.chartSlotOn : styles.chartSlotOff}
                />
                {bars.map((series, at) => {
                  const value = series.values[index] ?? 0;
                  if (!drawn(value)) return null;
                  const bar = geometry.bar(index, at, value);
                  return <rect key={series.key} {...bar} rx={2} fill={series.colour} />;
                })}
                {index % every === 0 ? (
                  <text x={geometry.centre(index)} y={height - 8} className={styles.chartMonth} textAnchor="middle" aria-hidden="true">
                    {monthShort(month)}
                  </text>
                ) : null}
              </g>
            );
          })}
          {line && months.length > 0 ? (
            <g aria-hidden="true" className={styles.chartLine}>
              <polyline points={linePoints} fill="none" stroke={line.colour} strokeWidth={2} />
              {line.values.map((value, index) => (
                <circle key={index} cx={geometry.centre(index)} cy={geometry.y(value)} r={4} fill={line.colour} />
              ))}
            </g>
          ) : null}
        </svg>
        {tipShown && shownActive !== null ? (
          <div
            className={styles.chartTip}
            style={{ left: tipLeft(geometry.centre(shownActive), tipWidth, width), "--tip-width": `${tipWidth}px` } as CSSProperties}
            aria-hidden="true"
          >
            <p className={styles.chartTipTitle}>{tipShown.title}</p>
            {tipShown.lines.map((text, at) => (
              <p key={at}>{text}</p>
            ))}
          </div>
        ) : null}
      </div>
      {legend ? (
        <ul className={styles.legend} aria-label="Legend">
          {[...bars, ...(line ? [line] : [])].map((series) => (
            <li key={series.key}>
              <span className={series === line ? styles.legendLine : styles.legendSwatch} style={{ "--swatch": series.colour } as CSSProperties} aria-hidden="true" />
              {series.label}
            </li>
          ))}
        </ul>
      ) : null}
    </figure>
  );
}
