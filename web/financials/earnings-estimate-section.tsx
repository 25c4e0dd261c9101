"use client";

// "Earnings estimate": what a driver would take home on the chosen period's loads
// under terms typed here, against another company's offer. Nothing here is saved.

import { useCallback, useEffect, useId, useRef, useState, type CSSProperties } from "react";
import { Field } from "@/shell/form-kit";
import { isAndroidWebView } from "@/shell/phone-handoff";
import {
  BEFORE_TAXES,
  COPIED,
  COPY_REFUSED,
  ESTIMATE_INTRO,
  ESTIMATE_RULES,
  ESTIMATE_TITLE,
  OFFER_COSTS,
  OFFER_COST_LABELS,
  PRINT_ELSEWHERE,
  READING_PLANS,
  ROUTE_NOT_READ,
  averageNote,
  compareOffer,
  dollarShares,
  estimateEarnings,
  estimateSheet,
  loadsHeading,
  milesNote,
  milesText,
  noLoadsText,
  offLoadsSentence,
  offerCosts,
  offerRows,
  perMileText,
  quotedPercent,
  routeEnds,
  sameTerms,
  sharesSentence,
  sheetText,
  shortDay,
  startingOffer,
  startingTerms,
  termsSource,
  type Basis,
  type Estimate,
  type EstimateLoad,
  type EstimateTerms,
  type OtherOffer,
} from "./earnings-estimate";
import { PrintedSheet } from "./estimate-sheet";
import { NumberBox } from "./number-box";
import type { PayPeriod } from "./pay-model";
import type { PayPlans } from "./pay-plans";
import { centsMoney } from "./pay-words";
import shared from "./financials.module.css";
import styles from "./driver-pay.module.css";

const COPIED_MS = 4000;
const CARDS_AT_FIRST = 6;
const SCROLL_FROM = 12;

export function EarningsEstimate({ period, plans }: { period: PayPeriod; plans: PayPlans | null }) {
  const titleId = useId();
  return (
    <section className={`card ${styles.estimate}`} aria-labelledby={titleId}>
      <h2 id={titleId} className={shared.sectionTitle}>
        {ESTIMATE_TITLE}
      </h2>
      {plans ? <EstimateBody key={period.id} period={period} plans={plans} /> : <p className="muted">{READING_PLANS}</p>}
    </section>
  );
}

function EstimateBody({ period, plans }: { period: PayPeriod; plans: PayPlans }) {
  const [basis, setBasis] = useState<Basis>(null);
  const [typed, setTyped] = useState<EstimateTerms | null>(null);
  const [typedOffer, setTypedOffer] = useState<OtherOffer | null>(null);
  const start = startingTerms(plans, period, basis);
  const terms = typed ?? start.terms;
  const changed = typed !== null && !sameTerms(typed, start.terms);
  const offer = typedOffer ?? startingOffer(plans);
  const estimate = estimateEarnings(period, basis, terms);
  const chooseBasis = (value: string) => {
    setBasis(value === "all" ? null : Number(value));
    setTyped(null);
  };

  return (
    <>
      <p className={shared.sectionText}>{ESTIMATE_INTRO}</p>
      <Field label="Based on" className={styles.basisField}>
        {(control) => (
          <select {...control} value={basis === null ? "all" : String(basis)} onChange={(event) => chooseBasis(event.target.value)}>
            <option value="all">All drivers (average driver)</option>
            {period.drivers.map((driver, i) => (
              <option key={i} value={String(i)}>
                {driver.name.trim() || "Unnamed"}
              </option>
            ))}
          </select>
        )}
      </Field>
      {estimate.loads.length === 0 ? (
        <p className="muted">{noLoadsText(period, basis)}</p>
      ) : (
        <EstimateFigures
          period={period}
          basis={basis}
          estimate={estimate}
          terms={terms}
          own={start.own}
          changed={changed}
          onTerms={setTyped}
          onReset={() => setTyped(null)}
          offer={offer}
          onOffer={setTypedOffer}
          onResetOffer={() => setTypedOffer(null)}
        />
      )}
    </>
  );
}

interface FiguresProps {
  period: PayPeriod;
  basis: Basis;
  estimate: Estimate;
  terms: EstimateTerms;
  own: boolean;
  changed: boolean;
  onTerms: (terms: EstimateTerms) => void;
  onReset: () => void;
  offer: OtherOffer;
  onOffer: (offer: OtherOffer) => void;
  onResetOffer: () => void;
}

function EstimateFigures(props: FiguresProps) {
  const { period, basis, estimate, terms, offer } = props;
  const comparison = compareOffer(period, basis, terms, offer);
  const shares = dollarShares(estimate);
  return (
    <>
      <TakeHome estimate={estimate} />
      <fieldset className={styles.fieldset}>
        <legend>Our terms</legend>
        <p className="muted">{termsSource(props.own, props.changed)}</p>
        <div className={styles.boxes}>
          <NumberBox
            label={
              <>
                Line haul<span className="sr-only">, percent</span>
              </>
            }
            value={terms.lineHaul}
            rule={ESTIMATE_RULES.percent}
            step="0.1"
            placeholder="as paid"
            onValue={(lineHaul) => props.onTerms({ ...terms, lineHaul })}
          />
          <NumberBox
            label={
              <>
                Fuel surcharge<span className="sr-only">, percent</span>
              </>
            }
            value={terms.fuelSurcharge}
            rule={ESTIMATE_RULES.percent}
            step="0.1"
            placeholder="as paid"
            onValue={(fuelSurcharge) => props.onTerms({ ...terms, fuelSurcharge })}
          />
          <NumberBox
            label={
              <>
                Truck costs a period<span className="sr-only">, dollars</span>
              </>
            }
            value={terms.truckCosts}
            rule={ESTIMATE_RULES.cost}
            step="0.01"
            dollars
            onValue={(truckCosts) => props.onTerms({ ...terms, truckCosts: truckCosts ?? 0 })}
          />
        </div>
        <div>
          <button type="button" className="button button-small" disabled={!props.changed} onClick={props.onReset}>
            Reset
          </button>
        </div>
      </fieldset>
      <OfferComparison comparison={comparison} terms={terms} offer={offer} onOffer={props.onOffer} onReset={props.onResetOffer} />
      <LoadDollar estimate={estimate} shares={shares} />
      <EachLoad estimate={estimate} />
      <Sharing period={period} estimate={estimate} terms={terms} offer={offer} comparison={comparison} />
    </>
  );
}

function TakeHome({ estimate }: { estimate: Estimate }) {
  const note = averageNote(estimate);
  const miles = milesNote(estimate);
  return (
    <div className={styles.takeHome}>
      <p className={styles.takeHomeLabel}>Estimated take-home{estimate.isAverage ? ", average driver" : ""}</p>
      {note ? <p className="muted">{note}</p> : null}
      <p className={`${styles.takeHomeAmount} ${estimate.takeHome < 0 ? shared.loss : ""}`}>{centsMoney(estimate.takeHome)}</p>
      <p className="muted">this pay period, {BEFORE_TAXES}</p>
      <dl className={styles.rates}>
        <div>
          <dt>Per week</dt>
          <dd>{estimate.perWeek === null ? <Missing /> : centsMoney(estimate.perWeek)}</dd>
        </div>
        <div>
          <dt>Per loaded mile</dt>
          <dd>{estimate.perLoadedMile === null ? <Missing /> : perMileText(estimate.perLoadedMile)}</dd>
        </div>
        <div>
          <dt>Per total mile</dt>
          <dd>{estimate.perTotalMile === null ? <Missing /> : perMileText(estimate.perTotalMile)}</dd>
        </div>
      </dl>
      {miles ? <p className="muted">{miles}</p> : null}
    </div>
  );
}

/** "—", read "not available". */
function Missing() {
  return (
    <>
      <span aria-hidden="true">—</span>
      <span className="sr-only">not available</span>
    </>
  );
}

function OfferComparison({
  comparison,
  terms,
  offer,
  onOffer,
  onReset,
}: {
  comparison: ReturnType<typeof compareOffer>;
  terms: EstimateTerms;
  offer: OtherOffer;
  onOffer: (offer: OtherOffer) => void;
  onReset: () => void;
}) {
  const titleId = useId();
  const ours = comparison.ours.takeHome;
  const theirs = comparison.theirs.takeHome;
  const scale = Math.max(ours, theirs, 1);
  const bar = (value: number) => ({ "--bar-width": `${Math.max(0, (value / scale) * 100)}%` }) as CSSProperties;
  const rows = offerRows(comparison, terms, offer);
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        Against another company’s offer
      </h3>
      <p role="status" aria-live="polite">
        {comparison.verdict}
      </p>
      <div className={styles.keepsBars}>
        <p className={styles.barsTitle}>What the driver keeps</p>
        {[
          { label: `Our terms, ${quotedPercent(terms.lineHaul)}`, value: ours, lead: ours > theirs },
          { label: `Other offer, ${quotedPercent(offer.lineHaul)}`, value: theirs, lead: theirs > ours },
        ].map((row) => (
          <div key={row.label} className={styles.keepsRow}>
            <span className={row.lead ? styles.lead : undefined}>{row.label}</span>
            <span className={shared.barTrack}>
              <span className={`${shared.barFill} ${styles.keepsFill}`} style={bar(row.value)} />
            </span>
            <span className={`${shared.number} ${row.lead ? styles.lead : ""}`}>{centsMoney(row.value)}</span>
          </div>
        ))}
      </div>
      <div className="table-wrap">
        <table className={`table ${styles.rows}`} aria-label="Our terms and the other offer, side by side">
          <thead>
            <tr>
              <th scope="col">Figure</th>
              <th scope="col" className={shared.number}>
                Our terms
              </th>
              <th scope="col" className={shared.number}>
                The other offer
              </th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.label} className={row.strong ? styles.strongRow : undefined}>
                <th scope="row" className={shared.rowHead}>
                  {row.label}
                </th>
                <td className={shared.number}>{row.ours === "—" ? <Missing /> : row.ours}</td>
                <td className={shared.number}>{row.theirs === "—" ? <Missing /> : row.theirs}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p>{comparison.breakEvenLine}</p>
      <fieldset className={styles.fieldset}>
        <legend>The other offer</legend>
        <div className={styles.boxes}>
          <NumberBox
            label="Line haul"
            value={offer.lineHaul}
            rule={ESTIMATE_RULES.offerPercent}
            step="0.1"
            onValue={(value) => value !== null && onOffer({ ...offer, lineHaul: value })}
          />
          <NumberBox
            label="Fuel surcharge"
            value={offer.fuelSurcharge}
            rule={ESTIMATE_RULES.offerPercent}
            step="0.1"
            onValue={(value) => value !== null && onOffer({ ...offer, fuelSurcharge: value })}
          />
        </div>
      </fieldset>
      <fieldset className={styles.fieldset}>
        <legend>Costs it passes on to the driver, a period</legend>
        <div className={styles.boxes}>
          {OFFER_COSTS.map((kind) => (
            <NumberBox
              key={kind}
              label={OFFER_COST_LABELS[kind]}
              value={offer.costs[kind]}
              rule={ESTIMATE_RULES.offerCost}
              step="0.01"
              dollars
              onValue={(value) => onOffer({ ...offer, costs: { ...offer.costs, [kind]: value ?? 0 } })}
            />
          ))}
        </div>
        <p className={styles.planTotal}>Passed on: {centsMoney(offerCosts(offer))} a period</p>
      </fieldset>
      <div>
        <button type="button" className="button button-small" onClick={onReset}>
          Reset the offer
        </button>
      </div>
    </section>
  );
}

function LoadDollar({ estimate, shares }: { estimate: Estimate; shares: ReturnType<typeof dollarShares> }) {
  const titleId = useId();
  const scale = Math.max(estimate.revenue, estimate.earnings, 1);
  const offLoads = offLoadsSentence(estimate);
  const rows: { op: "" | "−" | "="; label: string; note: string; value: number; share: string | null }[] = [
    { op: "", label: "Loads’ revenue", note: "(before the driver’s %)", value: estimate.revenue, share: "$1.00" },
    { op: "", label: "Driver earnings", note: "(after the %)", value: estimate.earnings, share: shares ? `${shares.driver}¢` : null },
    { op: "−", label: "Truck costs", note: "", value: -estimate.truckCosts, share: shares ? `${shares.truckCosts}¢` : null },
    { op: "−", label: "Fuel", note: "(as on the statement)", value: -estimate.fuel, share: shares ? `${shares.fuel}¢` : null },
    { op: "=", label: "Estimated take-home", note: BEFORE_TAXES, value: estimate.takeHome, share: shares ? `${shares.takeHome}¢` : null },
  ];
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        Where each load dollar goes
      </h3>
      <ul className={styles.dollarRows}>
        {rows.map((row) => (
          <li key={row.label} className={styles.dollarRow}>
            <span className={styles.operator} aria-hidden="true">
              {row.op}
            </span>
            <span className={styles.dollarLabel}>
              {row.op === "−" ? <span className="sr-only">minus </span> : row.op === "=" ? <span className="sr-only">equals </span> : null}
              {row.label} {row.note ? <span className="muted">{row.note}</span> : null}
            </span>
            <span className={shared.barTrack}>
              <span className={`${shared.barFill} ${styles.dollarFill}`} style={{ "--bar-width": `${Math.min(100, (Math.abs(row.value) / scale) * 100)}%` } as CSSProperties} />
            </span>
            <span className={`${shared.number} ${row.value < 0 && row.op === "=" ? shared.loss : ""}`}>{centsMoney(row.value)}</span>
            <span className={`${shared.number} muted`}>{row.share ?? ""}</span>
          </li>
        ))}
      </ul>
      <p>{sharesSentence(estimate, shares)}</p>
      {offLoads ? <p className="muted">{offLoads}</p> : null}
    </section>
  );
}

function Route({ load }: { load: Pick<EstimateLoad, "from" | "to"> }) {
  const ends = routeEnds(load);
  if (!ends) return <>{ROUTE_NOT_READ}</>;
  return (
    <>
      {ends.from} <span aria-hidden="true">→</span>
      <span className="sr-only"> to </span> {ends.to}
    </>
  );
}

const perMileCell = (value: number | null) => (value === null ? <Missing /> : perMileText(value));

function EachLoad({ estimate }: { estimate: Estimate }) {
  const titleId = useId();
  const [allCards, setAllCards] = useState(false);
  const { loads, list } = estimate;
  const table = (
    <table className={`table ${styles.rows}`}>
      <caption className="sr-only">Each load, with its money and what the driver earns on it</caption>
      <thead>
        <tr>
          <th scope="col">Date</th>
          <th scope="col">From → To</th>
          <th scope="col" className={shared.number}>
            Miles
          </th>
          <th scope="col" className={shared.number}>
            Load $
          </th>
          <th scope="col" className={shared.number}>
            $/mi
          </th>
          <th scope="col" className={shared.number}>
            Driver pay
          </th>
          <th scope="col" className={shared.number}>
            Driver $/mi
          </th>
        </tr>
      </thead>
      <tbody>
        {loads.map((load) => (
          <tr key={load.key}>
            <td>{shortDay(load.startsOn)}</td>
            <td>
              <Route load={load} />
            </td>
            <td className={shared.number}>{milesText(load.loadedMiles)}</td>
            <td className={shared.number}>{centsMoney(load.money)}</td>
            <td className={shared.number}>{perMileCell(load.moneyPerMile)}</td>
            <td className={shared.number}>{centsMoney(load.driverPay)}</td>
            <td className={shared.number}>{perMileCell(load.driverPerMile)}</td>
          </tr>
        ))}
      </tbody>
      <tfoot>
        <tr className={shared.totalRow}>
          <th scope="row" className={shared.rowHead} colSpan={2}>
            Total
          </th>
          <td className={shared.number}>{milesText(list.loadedMiles)}</td>
          <td className={shared.number}>{centsMoney(list.money)}</td>
          <td className={shared.number}>{perMileCell(list.moneyPerMile)}</td>
          <td className={shared.number}>{centsMoney(list.driverPay)}</td>
          <td className={shared.number}>{perMileCell(list.driverPerMile)}</td>
        </tr>
      </tfoot>
    </table>
  );
  const cards = allCards ? loads : loads.slice(0, CARDS_AT_FIRST);
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h3 id={titleId} className="card-title">
        Each load
      </h3>
      <p className="muted">{loadsHeading(estimate)}</p>
      <div className={styles.loadsWide}>
        {loads.length > SCROLL_FROM ? (
          <div className={`table-wrap ${styles.loadsScroll}`} role="region" aria-label="Each load, scrollable" tabIndex={0}>
            {table}
          </div>
        ) : (
          <div className="table-wrap">{table}</div>
        )}
      </div>
      <div className={styles.loadsNarrow}>
        <ul className={styles.loadCards}>
          {cards.map((load) => (
            <li key={load.key} className={styles.loadCard}>
              <p className={styles.loadCardTitle}>
                {shortDay(load.startsOn)} · <Route load={load} />
              </p>
              <p>
                {milesText(load.loadedMiles)} mi · Load {centsMoney(load.money)} ({perMileCell(load.moneyPerMile)}/mi)
              </p>
              <p>
                Driver pay {centsMoney(load.driverPay)} ({perMileCell(load.driverPerMile)}/mi)
              </p>
            </li>
          ))}
          <li className={styles.loadCard}>
            <p className={styles.loadCardTitle}>Total</p>
            <p>
              {milesText(list.loadedMiles)} mi · Load {centsMoney(list.money)} · Driver pay {centsMoney(list.driverPay)}
            </p>
          </li>
        </ul>
        {!allCards && loads.length > CARDS_AT_FIRST ? (
          <button type="button" className="button button-small" onClick={() => setAllCards(true)}>
            Show all {loads.length} loads
          </button>
        ) : null}
      </div>
    </section>
  );
}

function Sharing({
  period,
  estimate,
  terms,
  offer,
  comparison,
}: {
  period: PayPeriod;
  estimate: Estimate;
  terms: EstimateTerms;
  offer: OtherOffer;
  comparison: ReturnType<typeof compareOffer>;
}) {
  const [withComparison, setWithComparison] = useState(false);
  const [copied, setCopied] = useState(false);
  const [manual, setManual] = useState<string | null>(null);
  const [printing, setPrinting] = useState(false);
  const [canPrint, setCanPrint] = useState(true);
  const manualBox = useRef<HTMLTextAreaElement>(null);
  const manualId = useId();
  const sheet = estimateSheet(period, estimate, terms, withComparison ? { offer, result: comparison } : null);

  useEffect(() => setCanPrint(!isAndroidWebView(navigator.userAgent)), []);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  useEffect(() => {
    if (manual !== null) manualBox.current?.select();
  }, [manual]);
  const donePrinting = useCallback(() => setPrinting(false), []);

  const copy = async () => {
    const text = sheetText(sheet);
    setManual(null);
    try {
      if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
      await navigator.clipboard.writeText(text);
      setCopied(true);
    } catch {
      setManual(text);
    }
  };

  return (
    <div className={styles.sharing}>
      <label className={styles.check}>
        <input type="checkbox" checked={withComparison} onChange={(event) => setWithComparison(event.target.checked)} /> Include the comparison
      </label>
      <div className={styles.sharingActions}>
        <button type="button" className="button" onClick={() => void copy()}>
          Copy for the driver
        </button>
        {canPrint ? (
          <button type="button" className="button" onClick={() => setPrinting(true)}>
            Print
          </button>
        ) : (
          <p className="muted">{PRINT_ELSEWHERE}</p>
        )}
      </div>
      <p role="status" aria-live="polite" className={styles.copied}>
        {copied ? COPIED : ""}
      </p>
      {manual !== null ? (
        <div className="field">
          <label htmlFor={manualId}>{COPY_REFUSED}</label>
          <textarea id={manualId} ref={manualBox} rows={10} readOnly value={manual} />
          <div>
            <button type="button" className="button button-small" onClick={() => setManual(null)}>
              Close
            </button>
          </div>
        </div>
      ) : null}
      {printing ? <PrintedSheet sheet={sheet} onDone={donePrinting} /> : null}
    </div>
  );
}
