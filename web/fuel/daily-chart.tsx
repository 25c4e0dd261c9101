"use client";

// What the cards bought each day of a period, drawn in SVG: a bar a day with its flagged
// part on top, today shaded, a mark over the days a parked truck lost fuel. The card
// draws it small and still; the large view lets a day be chosen.

import { useState, type CSSProperties, type KeyboardEvent } from "react";
import { TIP_WIDTH, tipLeft } from "@/financials/chart-geometry";
import { useWidth } from "@/financials/month-chart";
import { dailyFuelChart, dayLabelEvery, type DaySlot } from "./tank-charts";
import { compactAmount, daySentence, daySentenceBody, tipText, weekdayDate, weekdayInitial, type FuelDaySum, type Measure } from "./tanks-model";
import styles from "./tanks.module.css";

export const SPEND_COLOUR = "#2c7f96";
const FUEL_TIP_WIDTH = Math.max(TIP_WIDTH, 256);

export interface DailyChartProps {
  days: readonly FuelDaySum[];
  measure: Measure;
  variant: "card" | "full";
  today: string | null;
  chosen?: string | null;
  parksLost: ReadonlyMap<string, number>;
  onChoose?: (day: string) => void;
  height?: number;
}

function Triangle({ x, y, size }: { x: number; y: number; size: number }) {
  return <polygon className={styles.lossMark} points={`${x - size},${y} ${x + size},${y} ${x},${y + size * 1.6}`} />;
}

function Slot({ slot, chart, variant }: { slot: DaySlot; chart: ReturnType<typeof dailyFuelChart>; variant: "card" | "full" }) {
  const base = chart.plot.top + chart.plot.height;
  const half = chart.barWidth / 2;
  const top = base - slot.restHeight - slot.flaggedHeight;
  return (
    <>
      {slot.today ? <rect className={styles.today} x={slot.left} y={chart.plot.top} width={slot.width} height={chart.plot.height} /> : null}
      {slot.kind === "future" ? <circle className={styles.futureDot} cx={slot.centre} cy={base - 3} r={variant === "card" ? 1.5 : 2.5} /> : null}
      {slot.kind === "zero" ? <line className={styles.zeroLine} x1={slot.centre - half} x2={slot.centre + half} y1={base - 0.5} y2={base - 0.5} /> : null}
      {slot.kind === "bar" ? (
        <>
          <rect x={slot.centre - half} y={base - slot.restHeight} width={chart.barWidth} height={slot.restHeight} fill={SPEND_COLOUR} />
          {slot.flaggedHeight > 0 ? <rect className={styles.flaggedBar} x={slot.centre - half} y={top} width={chart.barWidth} height={slot.flaggedHeight} /> : null}
        </>
      ) : null}
      {slot.parksLost > 0 ? <Triangle x={slot.centre} y={Math.max(1, (slot.kind === "bar" ? top : base) - (variant === "card" ? 7 : 11))} size={variant === "card" ? 3 : 5} /> : null}
      {slot.chosen ? <rect className={styles.chosen} x={slot.left + 1} y={chart.plot.top} width={Math.max(1, slot.width - 2)} height={chart.plot.height} /> : null}
    </>
  );
}

export function DailyChart({ days, measure, variant, today, chosen = null, parksLost, onChoose, height }: DailyChartProps) {
  const [box, measured] = useWidth<HTMLDivElement>();
  const [pointed, setPointed] = useState<number | null>(null);
  const width = Math.max(variant === "card" ? 120 : 240, measured || (variant === "card" ? 320 : 720));
  const chart = dailyFuelChart(days, { measure, variant, width, height: height ?? (variant === "card" ? 64 : 220), today, chosen, parksLost });

  if (variant === "card") {
    return (
      <div ref={box} className={styles.cardChart} aria-hidden="true">
        <svg width={width} height={chart.height} viewBox={`0 0 ${width} ${chart.height}`} className={styles.svg}>
          {chart.slots.map((slot) => (
            <Slot key={slot.day} slot={slot} chart={chart} variant="card" />
          ))}
        </svg>
      </div>
    );
  }

  const every = dayLabelEvery(chart.slots[0]?.width ?? 0);
  const initials = days.length <= 16;
  const base = chart.plot.top + chart.plot.height;
  const sentence = (slot: DaySlot) => daySentence(days[slot.index], measure, today, slot.parksLost);
  const onKey = (event: KeyboardEvent<SVGGElement>, day: string) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    onChoose?.(day);
  };
  const tipped = pointed !== null ? chart.slots[pointed] : null;
  const tipWidth = Math.min(FUEL_TIP_WIDTH, width);

  return (
    <figure className={styles.figure}>
      <div ref={box} className={styles.chartBox} onMouseLeave={() => setPointed(null)}>
        <svg
          width={width}
          height={chart.height}
          viewBox={`0 0 ${width} ${chart.height}`}
          className={styles.svg}
          role="group"
          aria-label="Fuel bought each day — choose a day to see its purchases"
        >
          {chart.scale.ticks.map((tick) => (
            <g key={tick} aria-hidden="true">
              <line className={tick === 0 ? styles.axis : styles.grid} x1={chart.plot.left} x2={chart.plot.left + chart.plot.width} y1={chart.y(tick)} y2={chart.y(tick)} />
              <text className={styles.tick} x={chart.plot.left - 6} y={chart.y(tick)} textAnchor="end" dominantBaseline="middle">
                {compactAmount(tick, measure)}
              </text>
            </g>
          ))}
          {chart.slots.map((slot) => (
            <g
              key={slot.day}
              role="button"
              tabIndex={0}
              aria-pressed={slot.chosen}
              aria-label={sentence(slot)}
              className={styles.slot}
              onClick={() => onChoose?.(slot.day)}
              onKeyDown={(event) => onKey(event, slot.day)}
              onMouseEnter={() => setPointed(slot.index)}
              onFocus={() => setPointed(slot.index)}
              onBlur={() => setPointed((held) => (held === slot.index ? null : held))}
            >
              <rect className={styles.hit} x={slot.left} y={chart.plot.top} width={slot.width} height={chart.plot.height + 30} />
              <Slot slot={slot} chart={chart} variant="full" />
              {slot.index % every === 0 ? (
                <text className={styles.tick} x={slot.centre} y={base + 13} textAnchor="middle" aria-hidden="true">
                  {Number(slot.day.slice(8))}
                </text>
              ) : null}
              {initials ? (
                <text className={styles.initial} x={slot.centre} y={base + 26} textAnchor="middle" aria-hidden="true">
                  {weekdayInitial(slot.day)}
                </text>
              ) : null}
            </g>
          ))}
        </svg>
        {tipped ? (
          <div className={styles.tip} style={{ left: tipLeft(tipped.centre, tipWidth, width), "--tip-width": `${tipWidth}px` } as CSSProperties} aria-hidden="true">
            <p className={styles.tipTitle}>{weekdayDate(tipped.day)}</p>
            <p>{tipText(daySentenceBody(days[tipped.index], measure, today, tipped.parksLost))}</p>
          </div>
        ) : null}
      </div>
      <ul className={styles.legend} aria-label="Legend">
        <li>
          <span className={styles.swatch} style={{ "--swatch": SPEND_COLOUR } as CSSProperties} aria-hidden="true" />
          {measure === "cost" ? "Spent on the cards" : "Gallons bought"}
        </li>
        <li>
          <span className={`${styles.swatch} ${styles.swatchFlagged}`} aria-hidden="true" />
          Flagged — wants an answer, or answered fraud
        </li>
        <li>
          <svg width="12" height="10" aria-hidden="true" className={styles.legendMark}>
            <polygon className={styles.lossMark} points="1,1 11,1 6,9" />
          </svg>
          A parked truck lost fuel
        </li>
        <li>
          <span className={`${styles.swatch} ${styles.swatchToday}`} aria-hidden="true" />
          Today
        </li>
      </ul>
    </figure>
  );
}
