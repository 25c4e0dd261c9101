"use client";

// Who measures the road: the routing service behind the run check's road miles and
// driving time, each router said to be a truck or a car, and the choice of another.

import { RuleStateView, post, SettingSection, useChange, useSetting, ChangeButton } from "./setting-section";
import { ROUTER_TEXTS, noKeyText, noRouterHasKey, readRouteProvider, routerChosenText, routerKind, routerState } from "./router-model";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";

const HINT = {
  short: "Which service works out road miles and driving time for runs.",
  details:
    "When Driver hours is asked whether a man takes a run to a town, one of these works out how far the road is and how long the driving takes. Every other figure in that answer is worked out here and shows its arithmetic; this is the one bought from outside, and the answer rests on it.",
};

export function RouteProviderSection({ admin }: SectionProps) {
  const setting = useSetting("/settings/route-provider", readRouteProvider, () => ROUTER_TEXTS.couldNotRead);
  const change = useChange();
  const reading = setting.value;
  const state = reading ? routerState(reading) : null;

  const choose = (provider: string, label: string) =>
    void change.run(
      provider,
      async () => {
        await post("/settings/route-provider", { provider });
        return routerChosenText(label);
      },
      () => ROUTER_TEXTS.notChanged,
    ).then(() => setting.reload());

  return (
    <SettingSection id="settings-route-provider" title="Who measures the road" hint={HINT} error={change.error ?? setting.error} notice={change.notice}>
      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p className="muted">{ROUTER_TEXTS.whoMay}</p> : null}
      {reading && state ? (
        <>
          <RuleStateView state={state} />
          {noRouterHasKey(reading) ? <p className={styles.amberText}>{ROUTER_TEXTS.noneHasKey}</p> : null}
          {state.state === "named" && reading.options.length > 0 ? (
            <ul className={styles.options} aria-label="Routers">
              {reading.options.map((option) => {
                const kind = routerKind(option.provider);
                const current = option.provider === reading.provider;
                return (
                  <li key={option.provider} className={current ? `${styles.option} ${styles.optionCurrent}` : styles.option}>
                    <div className={styles.optionHead}>
                      <span>{option.label}</span>
                      <span className={`chip ${kind.caution ? "tone-amber" : "tone-green"}`}>{kind.tag}</span>
                      {current ? <span className="chip tone-blue">{ROUTER_TEXTS.inUse}</span> : null}
                    </div>
                    {kind.sentences.map((sentence) => (
                      <p key={sentence}>{sentence}</p>
                    ))}
                    {!option.configured ? <p className={styles.amberText}>{noKeyText(option.label)}</p> : null}
                    {admin && !current && option.configured ? (
                      <ChangeButton
                        label={`Use ${option.label}`}
                        busyLabel="Changing…"
                        busy={change.running === option.provider}
                        disabled={change.running !== null}
                        hint={kind.caution ? ROUTER_TEXTS.useHintCaution : ROUTER_TEXTS.useHint}
                        onClick={() => choose(option.provider, option.label)}
                      />
                    ) : null}
                  </li>
                );
              })}
            </ul>
          ) : null}
          {!admin ? <p className="muted">{ROUTER_TEXTS.whoMay}</p> : null}
        </>
      ) : null}
    </SettingSection>
  );
}
