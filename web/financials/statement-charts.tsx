"use client";

// The charts of the statement: months of bars with a line, on the statement's
// scale; and the steps from revenue to free cash flow.

import type { CSSProperties } from "react";
import { formatSignedMoney, monthLong } from "./financial-formats";
import { MonthChart } from "./month-chart";
import {
  SERIES,
  axisLabel,
  drawnBar,
  monthSlotName,
  statementScale,
  waterfallRange,
  type SeriesKey,
  type StatementMonth,
  type WaterfallStep,
} from "./statement-model";
import styles from "./financials.module.css";
import type { ChartScale } from "./chart-geometry";

export interface StatementChartProps {
  label: string;
  months: readonly StatementMonth[];
  bars: readonly SeriesKey[];
  line?: SeriesKey;
  /** A scale shared with other charts; else the chart's own. */
  scale?: ChartScale;
  height?: number;
}

/** The values a chart of these series plots, for a scale shared by several. */
export function plotted(months: readonly StatementMonth[], keys: readonly SeriesKey[]): number[] {
  return keys.flatMap((key) => months.map((month) => SERIES[key].value(month.lines)));
}

export function StatementChart({ label, months, bars, line, scale, height }: StatementChartProps) {
  const series = (key: SeriesKey) => ({ ...SERIES[key], values: months.map((month) => SERIES[key].value(month.lines)) });
  const barSeries = bars.map(series);
  const lineSeries = line ? series(line) : null;
  const all = [...barSeries, ...(lineSeries ? [lineSeries] : [])];
  const shown = scale ?? statementScale(all.flatMap((one) => one.values));
  const named = (index: number) => all.map((one) => ({ label: one.label, value: one.values[index] ?? 0 }));
  return (
    <MonthChart
      label={label}
      months={months.map((month) => month.month)}
      bars={barSeries}
      line={lineSeries}
      scale={shown}
      tickLabel={axisLabel}
      slotName={(index) => monthSlotName(months[index].month, named(index))}
      tip={(index) => ({
        title: monthLong(months[index].month),
        lines: named(index).map((one) => `${one.label} ${formatSignedMoney(one.value)}`),
      })}
      drawn={drawnBar}
      keyboard
      legend={all.length >= 2}
      height={height}
    />
  );
}

const STEP_COLOURS = { up: "#059669", down: "#d97706", left: "#2c7f96" };

function stepColour(step: WaterfallStep): string {
  if (step.kind === "up") return STEP_COLOURS.up;
  if (step.kind === "down") return STEP_COLOURS.down;
  return STEP_COLOURS.left;
}

function stepAmount(step: WaterfallStep): string {
  return step.kind === "up" ? `+${formatSignedMoney(step.amount)}` : formatSignedMoney(step.amount);
}

/** Each step a row: its amount, and a bar from the total before it to the total after. */
export function Waterfall({ steps }: { steps: readonly WaterfallStep[] }) {
  const { low, high } = waterfallRange(steps);
  const span = high - low || 1;
  const at = (value: number) => ((value - low) / span) * 100;
  return (
    <div className={styles.waterfall}>
      <ol className={styles.waterfallSteps}>
        {steps.map((step, index) => {
          const left = at(Math.min(step.from, step.to));
          const width = Math.max(0.4, at(Math.max(step.from, step.to)) - left);
          return (
            <li key={index} className={step.kind === "subtotal" || step.kind === "start" ? styles.waterfallTotal : undefined}>
              <span className={styles.waterfallLabel}>
                {step.label}
                {step.margin ? <span className={styles.waterfallMargin}>{step.margin}</span> : null}
              </span>
              <span className={styles.number}>{stepAmount(step)}</span>
              <span className={styles.waterfallTrack} aria-hidden="true" style={{ "--zero-at": `${at(0)}%` } as CSSProperties}>
                <span
                  className={styles.waterfallBar}
                  style={{ "--bar-left": `${left}%`, "--bar-width": `${width}%`, "--bar-colour": stepColour(step) } as CSSProperties}
                />
              </span>
            </li>
          );
        })}
      </ol>
      <ul className={styles.legend} aria-label="Legend">
        {[
          ["Money in", STEP_COLOURS.up],
          ["Money out", STEP_COLOURS.down],
          ["What is left", STEP_COLOURS.left],
        ].map(([label, colour]) => (
          <li key={label}>
            <span className={styles.legendSwatch} style={{ "--swatch": colour } as CSSProperties} aria-hidden="true" />
            {label}
          </li>
        ))}
      </ul>
    </div>
  );
}
