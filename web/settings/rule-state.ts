// What a rule section says of its setting: a state, a headline (amber when it wants
// attention), the sentences that say what the setting means, and who changed it when.

import { formatFleetDateTime } from "@/shell/formats";

export interface RuleState<S extends string = string> {
  state: S;
  headline: string;
  amber: boolean;
  details: readonly string[];
  attribution: string | null;
}

/** "{verb} by {name} on {when}."; without a time, none. */
export function attribution(verb: string, updatedAt: string | null, setByName: string | null, zone?: string): string | null {
  if (!updatedAt) return null;
  return `${verb}${setByName ? ` by ${setByName}` : ""} on ${formatFleetDateTime(updatedAt, zone)}.`;
}

/** "1 minute", "5 minutes". */
export function minutesText(count: number): string {
  return `${count} ${count === 1 ? "minute" : "minutes"}`;
}
