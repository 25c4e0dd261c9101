// Saving what is typed on a draft as it is typed: every change replaces the
// value waiting to go and restarts a short wait; one save at a time; a failed
// save keeps its value waiting; a refusal for good stops saving.

import type { SaveState } from "./generate-model";

export const SAVE_DELAY_MS = 800;
export const MOST_PASSES = 20;

export interface Timers {
  set(run: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const REAL_TIMERS: Timers = {
  set: (run, ms) => setTimeout(run, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface AutoSaveOptions<T> {
  send(value: T, keepalive: boolean): Promise<unknown>;
  errorText(error: unknown): string;
  /** The server refused the draft for good (it is gone, changed or closed). */
  isFinal(error: unknown): boolean;
  onState(state: SaveState): void;
  /** After a refusal for good: the page reads the draft again. */
  onFinal?(): void;
  delayMs?: number;
  timers?: Timers;
}

export class AutoSaver<T> {
  private pending: { value: T } | null = null;
  private timer: unknown = null;
  private running: Promise<boolean> | null = null;
  private held = false;
  private stopped = false;
  private current: SaveState = { kind: "saved" };
  private readonly timers: Timers;

  constructor(private readonly options: AutoSaveOptions<T>) {
    this.timers = options.timers ?? REAL_TIMERS;
  }

  get state(): SaveState {
    return this.current;
  }

  /** Something typed is not on the server yet (waiting, going, or refused). */
  get unsaved(): boolean {
    return this.pending !== null || this.running !== null || this.current.kind === "failed";
  }

  /** Saving ended for good: the server refused the draft. */
  get refused(): boolean {
    return this.stopped;
  }

  change(value: T): void {
    if (this.stopped) return;
    this.pending = { value };
    this.schedule();
    if (!this.running) this.set({ kind: "waiting" });
  }

  /** The newest value cannot be saved: nothing of it waits. */
  discardPending(): void {
    this.cancelTimer();
    this.pending = null;
    if (!this.running && this.current.kind === "waiting") this.set({ kind: "saved" });
  }

  /** Sends what waits; true once nothing is left unsaved. */
  async flush(keepalive = false): Promise<boolean> {
    this.cancelTimer();
    while (this.running) await this.running;
    if (this.held || this.stopped || this.pending === null) return !this.unsaved;
    this.running = this.loop(keepalive).finally(() => {
      this.running = null;
    });
    return this.running;
  }

  /** While the draft is read again nothing is sent. */
  hold(): void {
    this.held = true;
    this.cancelTimer();
  }

  /** After the draft was read again: what waited is dropped, and saving starts over. */
  reset(): void {
    this.held = false;
    this.stopped = false;
    this.pending = null;
    this.cancelTimer();
    this.set({ kind: "saved" });
  }

  /** The read again failed: saving goes on as it stood. */
  release(): void {
    this.held = false;
    if (this.pending && !this.stopped) this.schedule();
  }

  dispose(): void {
    this.cancelTimer();
  }

  private async loop(keepalive: boolean): Promise<boolean> {
    for (let pass = 0; pass < MOST_PASSES && this.pending && !this.held && !this.stopped; pass++) {
      const taken = this.pending;
      this.pending = null;
      this.set({ kind: "saving" });
      try {
        await this.options.send(taken.value, keepalive);
      } catch (error) {
        this.pending ??= taken;
        const final = this.options.isFinal(error);
        this.set({ kind: "failed", error: this.options.errorText(error), final });
        if (final) {
          this.stopped = true;
          this.cancelTimer();
          this.options.onFinal?.();
        }
        return false;
      }
    }
    if (this.pending) {
      this.set({ kind: "waiting" });
      if (!this.held && !this.stopped) this.schedule();
      return false;
    }
    this.set({ kind: "saved" });
    return true;
  }

  private schedule(): void {
    this.cancelTimer();
    this.timer = this.timers.set(() => {
      this.timer = null;
      void this.flush();
    }, this.options.delayMs ?? SAVE_DELAY_MS);
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.timers.clear(this.timer);
    this.timer = null;
  }

  private set(state: SaveState): void {
    this.current = state;
    this.options.onState(state);
  }
}
