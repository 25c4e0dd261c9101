// Keeping the board in step while several people edit it: which answers of reads
// and saves may be shown, and the days-off status choice that is saved a moment
// after the last change.

import type { DaysOffStatus } from "./board-model";

export interface ReadToken {
  ticket: number;
  landed: number;
}

/**
 * Only the newest read counts, and none that started before a save landed; saves are
 * numbered, and the answer of one older than a save already shown is not shown.
 */
export class BoardSync {
  private readTicket = 0;
  private landed = 0;
  private saveSeq = 0;
  private shownSeq = 0;

  beginRead(): ReadToken {
    return { ticket: ++this.readTicket, landed: this.landed };
  }

  readCounts(token: ReadToken): boolean {
    return this.isNewest(token) && token.landed === this.landed;
  }

  /** No read started after this one (whether or not a save has landed since). */
  isNewest(token: ReadToken): boolean {
    return token.ticket === this.readTicket;
  }

  /** Nothing read from now on counts: the page is left. */
  dropReads(): void {
    this.readTicket++;
  }

  beginSave(): number {
    return ++this.saveSeq;
  }

  /**
   * Save `seq` has landed (with a board or without one): reads under way are dropped.
   * True when its board is to be shown; otherwise the board is to be read again.
   */
  saveLanded(seq: number, withBoard: boolean): boolean {
    this.landed++;
    if (!withBoard || seq < this.shownSeq) return false;
    this.shownSeq = seq;
    return true;
  }
}

// --- The days-off status choice.

export const STATUS_SAVE_DELAY_MS = 700;

export interface StatusOutcome {
  ok: boolean;
  conflict: boolean;
  message: string | null;
  /** The row as it stands after the save (or, after a conflict, on the new board). */
  status: DaysOffStatus | null;
  updatedAt: string | null;
}

export interface StatusState {
  shown: DaysOffStatus | null;
  saving: boolean;
  error: string | null;
}

export interface Timers {
  set: (run: () => void, ms: number) => unknown;
  clear: (handle: unknown) => void;
}

const REAL_TIMERS: Timers = {
  set: (run, ms) => setTimeout(run, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/**
 * A choice shows at once and is saved 700 ms after the last change; one save runs at a
 * time, a choice made meanwhile waits for it, and only the latest choice is sent.
 */
export class StatusSaver {
  private status: DaysOffStatus | null;
  private stamp: string | null;
  private waiting: { status: DaysOffStatus | null } | null = null;
  private timer: unknown = null;
  private running = false;
  private state: StatusState;

  constructor(
    row: { status: DaysOffStatus | null; updatedAt: string | null },
    private readonly send: (status: DaysOffStatus | null, ifUpdatedAt: string | null) => Promise<StatusOutcome>,
    private readonly changed: (state: StatusState) => void,
    private readonly timers: Timers = REAL_TIMERS,
  ) {
    this.status = row.status;
    this.stamp = row.updatedAt;
    this.state = { shown: row.status, saving: false, error: null };
  }

  get current(): StatusState {
    return this.state;
  }

  /** The row as a newer board has it; taken while nothing is waiting or running. */
  follow(row: { status: DaysOffStatus | null; updatedAt: string | null }): void {
    if (this.running || this.waiting) return;
    this.status = row.status;
    this.stamp = row.updatedAt;
    if (this.state.shown !== row.status) this.publish({ shown: row.status });
  }

  choose(status: DaysOffStatus | null): void {
    this.stopTimer();
    if (!this.running && status === this.status) {
      this.waiting = null;
      this.publish({ shown: status, saving: false, error: null });
      return;
    }
    this.waiting = { status };
    this.publish({ shown: status, saving: true, error: null });
    this.timer = this.timers.set(() => {
      this.timer = null;
      void this.flush();
    }, STATUS_SAVE_DELAY_MS);
  }

  /** Sends a waiting choice now (the page is being left). */
  leave(): void {
    if (this.timer === null) return;
    this.stopTimer();
    void this.flush();
  }

  private stopTimer(): void {
    if (this.timer !== null) this.timers.clear(this.timer);
    this.timer = null;
  }

  private async flush(): Promise<void> {
    if (this.running || !this.waiting) return;
    const { status } = this.waiting;
    this.waiting = null;
    if (status === this.status) {
      this.publish({ saving: false });
      return;
    }
    this.running = true;
    let outcome: StatusOutcome;
    try {
      outcome = await this.send(status, this.stamp);
    } catch (failure) {
      outcome = { ok: false, conflict: false, message: failure instanceof Error ? failure.message : null, status: this.status, updatedAt: this.stamp };
    }
    this.running = false;
    if (outcome.ok || outcome.conflict) {
      this.status = outcome.status;
      this.stamp = outcome.updatedAt;
    }
    if (outcome.conflict) this.waiting = null;
    const more = this.waiting !== null;
    this.publish({
      shown: more ? this.state.shown : this.status,
      saving: more,
      error: outcome.ok ? null : outcome.message,
    });
    if (more && this.timer === null) await this.flush();
  }

  private publish(change: Partial<StatusState>): void {
    this.state = { ...this.state, ...change };
    this.changed(this.state);
  }
}
