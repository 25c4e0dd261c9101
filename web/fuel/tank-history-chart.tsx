"use client";

// One truck's tank over the last hours, drawn in SVG: the gauge's line (broken where the
// engine was off), the low bands, the parks as bands and the fill-ups as marks by what
// the check made of them; pointing shows the time and the level there.

import { useState, type CSSProperties, type MouseEvent } from "react";
import { TIP_WIDTH, tipLeft } from "@/financials/chart-geometry";
import { useWidth } from "@/financials/month-chart";
import { LEVEL_LINES, pointerTip, tankHistoryChart } from "./tank-charts";
import type { FillTone, TankHistory } from "./tanks-model";
import styles from "./tanks.module.css";

function FillMark({ tone, x, y }: { tone: FillTone; x: number; y: number }) {
  switch (tone) {
    case "good":
      return <circle className={styles.markGood} cx={x} cy={y} r={4.5} />;
    case "bad":
      return <polygon className={styles.markBad} points={`${x},${y - 6} ${x + 5.5},${y + 4} ${x - 5.5},${y + 4}`} />;
    case "warn":
      return <polygon className={styles.markWarn} points={`${x},${y - 6} ${x + 5},${y} ${x},${y + 6} ${x - 5},${y}`} />;
    default:
      return <circle className={styles.markNeutral} cx={x} cy={y} r={4} />;
  }
}

export function TankHistoryChart({ history, label }: { history: TankHistory; label: string }) {
  const [box, measured] = useWidth<HTMLDivElement>();
  const [pointer, setPointer] = useState<number | null>(null);
  const width = Math.max(280, measured || 720);
  const chart = tankHistoryChart(history, { width, height: 220 });
  const bottom = chart.plot.top + chart.plot.height;
  const right = chart.plot.left + chart.plot.width;

  const onMove = (event: MouseEvent<SVGSVGElement>) => {
    const bounds = event.currentTarget.getBoundingClientRect();
    const px = event.clientX - bounds.left;
    if (px < chart.plot.left || px > right) {
      setPointer(null);
      return;
    }
    setPointer(chart.from + ((px - chart.plot.left) / chart.plot.width) * (chart.to - chart.from));
  };
  const tipWidth = Math.min(TIP_WIDTH, width);

  return (
    <figure className={styles.figure}>
      <div ref={box} className={styles.chartBox} onMouseLeave={() => setPointer(null)}>
        <svg width={width} height={chart.height} viewBox={`0 0 ${width} ${chart.height}`} className={styles.svg} role="img" aria-label={label} onMouseMove={onMove}>
          <rect className={styles.bandAmber} x={chart.plot.left} width={chart.plot.width} y={chart.y(25)} height={chart.y(15) - chart.y(25)} />
          <rect className={styles.bandRed} x={chart.plot.left} width={chart.plot.width} y={chart.y(15)} height={chart.y(0) - chart.y(15)} />
          {chart.parks.map(({ park, left, right: end, gone }, at) => (
            <g key={park.id ?? at}>
              <rect className={gone ? styles.parkGone : styles.park} x={left} width={Math.max(2, end - left)} y={chart.plot.top} height={chart.plot.height} />
              {gone ? <line className={styles.parkGoneEdge} x1={left} x2={left + Math.max(2, end - left)} y1={chart.plot.top} y2={chart.plot.top} /> : null}
            </g>
          ))}
          {LEVEL_LINES.map((level) => (
            <g key={level}>
              <line className={level === 0 ? styles.axis : styles.grid} x1={chart.plot.left} x2={right} y1={chart.y(level)} y2={chart.y(level)} />
              <text className={styles.tick} x={chart.plot.left - 6} y={chart.y(level)} textAnchor="end" dominantBaseline="middle">
                {level === 100 ? "100%" : level}
              </text>
            </g>
          ))}
          {chart.marks.map((mark) => (
            <g key={mark.at}>
              <line className={mark.midnight ? styles.midnight : styles.hourMark} x1={chart.x(mark.at)} x2={chart.x(mark.at)} y1={chart.plot.top} y2={bottom + 4} />
              <text className={mark.midnight ? styles.midnightLabel : styles.tick} x={chart.x(mark.at)} y={bottom + 16} textAnchor="middle">
                {mark.label}
              </text>
            </g>
          ))}
          {chart.runs.map((run, at) =>
            run.length === 1 ? (
              <circle key={at} className={styles.lineDot} cx={chart.x(run[0].at)} cy={chart.y(run[0].tank)} r={2.5} />
            ) : (
              <polyline key={at} className={styles.tankLine} points={run.map((point) => `${chart.x(point.at)},${chart.y(point.tank)}`).join(" ")} />
            ),
          )}
          {chart.last ? (
            <g>
              <circle className={styles.lastDot} cx={chart.x(chart.last.at)} cy={chart.y(chart.last.tank)} r={4} />
              <text className={styles.lastLabel} x={chart.x(chart.last.at) + 7} y={chart.y(chart.last.tank)} dominantBaseline="middle">
                {`${Math.round(chart.last.tank)}%`}
              </text>
            </g>
          ) : null}
          {chart.fills.map(({ fill, level, tone }, at) => (
            <FillMark key={fill.purchaseId ?? at} tone={tone} x={chart.x(fill.at)} y={chart.y(level)} />
          ))}
          {pointer !== null ? <line className={styles.pointer} x1={chart.x(pointer)} x2={chart.x(pointer)} y1={chart.plot.top} y2={bottom} /> : null}
        </svg>
        {pointer !== null ? (
          <div className={styles.tip} style={{ left: tipLeft(chart.x(pointer), tipWidth, width), "--tip-width": `${tipWidth}px` } as CSSProperties} aria-hidden="true">
            <p>{pointerTip(chart, history.points, pointer)}</p>
          </div>
        ) : null}
      </div>
      <ul className={styles.legend} aria-label="Legend">
        <li>
          <span className={styles.legendLine} aria-hidden="true" />
          Tank gauge
        </li>
        <li>
          <LegendMark tone="good" />
          Fill-up the tank took
        </li>
        <li>
          <LegendMark tone="bad" />
          Flagged fill-up
        </li>
        <li>
          <LegendMark tone="warn" />
          Cannot be checked
        </li>
        <li>
          <LegendMark tone="neutral" />
          Another truck, or not read
        </li>
        <li>
          <span className={`${styles.swatch} ${styles.swatchPark}`} aria-hidden="true" />
          Parked
        </li>
        <li>
          <span className={`${styles.swatch} ${styles.swatchParkGone}`} aria-hidden="true" />
          Parked — fuel gone
        </li>
        <li>
          <span className={`${styles.swatch} ${styles.swatchRed}`} aria-hidden="true" />
          Under 15%
        </li>
        <li>
          <span className={`${styles.swatch} ${styles.swatchAmber}`} aria-hidden="true" />
          Under 25%
        </li>
      </ul>
    </figure>
  );
}

function LegendMark({ tone }: { tone: FillTone }) {
  return (
    <svg width="14" height="14" viewBox="0 0 14 14" aria-hidden="true" className={styles.legendMark}>
      <FillMark tone={tone} x={7} y={7} />
    </svg>
  );
}
