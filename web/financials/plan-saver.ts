// Saving the pay plans for everyone who opens Financials: read once the writes
// still out have landed, saved 800 ms after the last change, one write at a time
// and in order, and an unconfirmed write kept for the rest of the page's life.

import { ApiError } from "@/core/api-client";
import { formatFleetDateTime } from "@/shell/formats";
import { DEFAULT_PROPOSED, plansBody, readPayPlansAnswer, samePlan, samePlans, type PayPlan, type PayPlans } from "./pay-plans";

export const SAVE_DELAY_MS = 800;
export const WRITE_TIMEOUT_MS = 15_000;

export type PlanState =
  | "loading"
  | "idle"
  | "saving"
  | "saved"
  | "failed"
  /** Read only: a read-only view of another user, the read refused, or saving refused. */
  | "view"
  | "readRefused"
  | "saveRefused"
  | "unread";

export const READING_SAVED = "Reading the saved plans…";
export const NOT_CHANGED_YET = "Not changed yet. Changes are saved for everyone who opens Financials.";
export const SAVING = "Saving…";
export const SAVED = "Saved";
export const NOT_SAVED = "Not saved — try again.";
export const VIEW_READ_ONLY = "This view is read only: changes here are not saved.";
export const READ_REFUSED =
  "The saved plans could not be read on this account. Quarro’s rates and the default proposal are shown, and changes here are not saved.";
export const NOT_READ = "The saved plans could not be read, so changes here are not saved.";
export const SAVE_REFUSED = "Changes here are not saved.";
export const SAVE_REFUSED_QUIET = "This account can see the plans but not save them: changes here are not saved.";

export interface PlanView {
  /** Null until the first read has answered. */
  plans: PayPlans | null;
  state: PlanState;
  /** The status at the top of the section. */
  status: string;
  /** The status repeated beside the trucks box and the terms editor; null when reading or idle. */
  note: string | null;
  /** What "Try again" does, when it is offered. */
  retry: "read" | "save" | null;
  /** Whether changes here are saved. */
  saves: boolean;
}

/** "Last changed by Olive Office, Mar 5, 2026, 02:07 PM MST." */
export function idleStatus(updatedAt: string | null, updatedByName: string | null, zone?: string): string {
  if (!updatedAt) return NOT_CHANGED_YET;
  const when = formatFleetDateTime(updatedAt, zone);
  return updatedByName ? `Last changed by ${updatedByName}, ${when}.` : `Last changed ${when}.`;
}

const withReason = (text: string, reason: string | null) => (reason ? `${text} ${reason}` : text);

/** The service's own sentence with a refusal; null when it gave none (the API client's "Request failed (…)"). */
function serviceSentence(error: unknown): string | null {
  if (!(error instanceof ApiError) || error.message === "" || error.message === `Request failed (${error.status})`) return null;
  return error.message;
}

// What outlives the section for the rest of the page's life: the chain of writes, the
// plans of a write not yet confirmed, and a refusal to save.
interface PageLife {
  writes: Promise<unknown>;
  unsaved: PayPlans | null;
  refused: { reason: string | null } | null;
}
const life: PageLife = { writes: Promise.resolve(), unsaved: null, refused: null };

/** For tests: a fresh page. */
export function resetPlanWrites(): void {
  life.writes = Promise.resolve();
  life.unsaved = null;
  life.refused = null;
}

export interface PlanSaverOptions {
  read: () => Promise<unknown>;
  write: (body: string) => Promise<unknown>;
  /** Quarro's rates now, and the proposal of the older local copy or the default. */
  fallback: () => PayPlans;
  /** The proposal of the older local copy, or null. */
  local: PayPlan | null;
  readOnly: boolean;
  onView: (view: PlanView) => void;
  zone?: string;
}

export class PlanSaver {
  private plans: PayPlans | null = null;
  private state: PlanState = "loading";
  private status = READING_SAVED;
  private retryKind: PlanView["retry"] = null;
  private updatedAt: string | null = null;
  private updatedByName: string | null = null;
  /** A change not yet handed to a write. */
  private dirty = false;
  private writing = 0;
  private changes = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private closed = false;
  private reads = 0;

  constructor(private readonly options: PlanSaverOptions) {}

  /** The first read, once the writes still out have landed. */
  open(): void {
    this.show("loading", READING_SAVED, null);
    void this.read(false);
  }

  /** Changes here are saved (not read only, read and not refused). */
  get saves(): boolean {
    return !this.options.readOnly && !["view", "readRefused", "saveRefused", "unread", "loading"].includes(this.state);
  }

  change(plans: PayPlans): void {
    if (this.closed || !this.plans) return;
    this.plans = plans;
    this.changes += 1;
    if (!this.saves) return this.emit();
    this.dirty = true;
    this.show("saving", SAVING, null);
    this.schedule();
  }

  /** Saves what waits now: on hiding the page and on leaving the section. */
  flush(): void {
    this.cancelTimer();
    if (!this.dirty || !this.plans || !this.saves) return;
    this.dirty = false;
    const plans = this.plans;
    life.unsaved = plans;
    this.writing += 1;
    const write = life.writes.then(() => this.options.write(plansBody(plans)));
    life.writes = write.catch(() => undefined);
    write.then(
      (answer) => this.written(plans, answer),
      (error: unknown) => this.failed(plans, error),
    );
  }

  /** "Try again": reads again when nothing could be read, else saves again. */
  retry(): void {
    if (this.retryKind === "read") {
      this.show("loading", READING_SAVED, null);
      void this.read(false);
    } else if (this.retryKind === "save" && this.plans) {
      this.dirty = true;
      this.show("saving", SAVING, null);
      this.flush();
    }
  }

  /** A quiet read: on showing the page again and when the period's drivers change. */
  reread(): void {
    if (this.closed || this.plans === null || this.state === "unread" || this.state === "loading") return;
    void this.read(true);
  }

  /** Leaving the section: what waits is saved at once, and nothing more is shown. */
  close(): void {
    this.flush();
    this.closed = true;
  }

  private schedule(): void {
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush();
    }, SAVE_DELAY_MS);
  }

  private cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private async read(quiet: boolean): Promise<void> {
    const mine = ++this.reads;
    const changesAtStart = this.changes;
    await life.writes;
    let answer: unknown;
    try {
      answer = await this.options.read();
    } catch (error) {
      if (this.closed || mine !== this.reads || quiet) return;
      if (error instanceof ApiError && error.status === 403) {
        this.plans = this.plans ?? this.options.fallback();
        this.show("readRefused", withReason(READ_REFUSED, serviceSentence(error)), null);
      } else {
        this.plans = this.plans ?? this.options.fallback();
        this.show("unread", NOT_READ, "read");
      }
      return;
    }
    if (this.closed || mine !== this.reads) return;
    const fallback = this.options.fallback();
    const read = readPayPlansAnswer(answer, fallback);
    if (quiet) {
      const busy = this.dirty || this.writing > 0 || life.unsaved !== null || this.changes !== changesAtStart;
      if (busy) return;
      this.updatedAt = read.updatedAt;
      this.updatedByName = read.updatedByName;
      const next = read.plans ?? fallback;
      if (this.plans && samePlans(this.plans, next)) return this.emit();
      this.plans = next;
      if (this.state === "idle") this.status = idleStatus(this.updatedAt, this.updatedByName, this.options.zone);
      return this.emit();
    }
    this.updatedAt = read.updatedAt;
    this.updatedByName = read.updatedByName;
    if (this.options.readOnly) {
      this.plans = read.plans ?? fallback;
      return this.show("view", VIEW_READ_ONLY, null);
    }
    if (life.unsaved) {
      this.plans = life.unsaved;
      if (life.refused) return this.refusedToSave();
      return this.show("failed", NOT_SAVED, "save");
    }
    this.plans = read.plans ?? fallback;
    if (life.refused) return this.refusedToSave();
    this.show("idle", idleStatus(this.updatedAt, this.updatedByName, this.options.zone), null);
    // The old browser-only proposal moves to the service the first time.
    const local = this.options.local;
    if (!read.plans && local && !samePlan(local, DEFAULT_PROPOSED)) {
      this.dirty = true;
      this.show("saving", SAVING, null);
      this.flush();
    }
  }

  private written(plans: PayPlans, answer: unknown): void {
    this.writing -= 1;
    if (life.unsaved === plans) life.unsaved = null;
    if (this.closed) return;
    const read = readPayPlansAnswer(answer, this.options.fallback());
    // A newer change waits or is being written: its own answer will say.
    if (this.dirty || this.writing > 0 || this.plans !== plans) return;
    this.updatedAt = read.updatedAt ?? this.updatedAt;
    this.updatedByName = read.updatedAt ? read.updatedByName : this.updatedByName;
    this.show("saved", SAVED, null);
  }

  private failed(plans: PayPlans, error: unknown): void {
    this.writing -= 1;
    const status = error instanceof ApiError ? error.status : 0;
    if (status === 403) {
      life.refused = { reason: serviceSentence(error) };
      life.unsaved = null;
    } else if (status === 400 && life.unsaved === plans) {
      life.unsaved = null;
    }
    if (this.closed) return;
    if (status === 403) {
      this.dirty = false;
      this.cancelTimer();
      return this.refusedToSave();
    }
    if (this.dirty || this.writing > 0) return;
    this.show("failed", status === 400 ? withReason(NOT_SAVED, serviceSentence(error)) : NOT_SAVED, "save");
    // What failed waits to be saved again.
    if (this.plans === plans) this.dirty = true;
  }

  private refusedToSave(): void {
    const reason = life.refused?.reason ?? null;
    this.show("saveRefused", reason ? `${SAVE_REFUSED} ${reason}` : SAVE_REFUSED_QUIET, null);
  }

  private show(state: PlanState, status: string, retry: PlanView["retry"]): void {
    this.state = state;
    this.status = status;
    this.retryKind = retry;
    this.emit();
  }

  private emit(): void {
    if (this.closed) return;
    const quiet = this.state === "loading" || this.state === "idle";
    this.options.onView({
      plans: this.plans,
      state: this.state,
      status: this.status,
      note: quiet ? null : this.status,
      retry: this.retryKind,
      saves: this.saves,
    });
  }
}
