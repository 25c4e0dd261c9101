// The palette's subjects: the fleet's trucks and trailers and its drivers, read from
// the server's answers, in the order the palette lists them.

import { listItems } from "@/core/api-client";

export type SubjectKind = "truck" | "trailer" | "driver";

export interface Subject {
  kind: SubjectKind;
  id: string;
  /** The unit number or the driver's name. */
  name: string;
  label: string;
  detail: string | null;
  retired: boolean;
  recruit: boolean;
  href: string;
}

/** Query words that name a subject's kind. */
export const KIND_WORDS: Record<SubjectKind, readonly string[]> = {
  truck: ["truck", "unit", "vehicle", "tractor", "camion", "camioane", "vehicul", "masina"],
  trailer: ["trailer", "unit", "vehicle", "remorca", "remorci", "semiremorca"],
  driver: ["driver", "sofer", "soferi"],
};

type Row = Record<string, unknown>;

const rows = (answer: unknown): Row[] => listItems<unknown>(answer).filter((row): row is Row => typeof row === "object" && row !== null);

function idOf(value: unknown): string | null {
  if (typeof value === "string" && value.trim() !== "") return value.trim();
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return null;
}

function textOf(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

const fileOf = (page: "units" | "drivers", id: string) => `/${page}/detail?id=${encodeURIComponent(id)}`;

export function unitSubjects(answer: unknown): Subject[] {
  const subjects: Subject[] = [];
  for (const unit of rows(answer)) {
    const id = idOf(unit.id);
    const number = textOf(unit.unitNumber);
    if (!id || !number) continue;
    const kind = unit.type === "trailer" ? "trailer" : "truck";
    const retired = unit.active === false;
    const made = [unit.year, unit.make, unit.model].map(textOf).filter(Boolean).join(" ");
    const detail = [made, retired ? "Out of service" : ""].filter(Boolean).join(" · ");
    subjects.push({
      kind,
      id,
      name: number,
      label: `${kind === "trailer" ? "Trailer" : "Truck"} ${number}`,
      detail: detail || null,
      retired,
      recruit: false,
      href: fileOf("units", id),
    });
  }
  return subjects;
}

export function rosterSubjects(answer: unknown): Subject[] {
  const drivers = typeof answer === "object" && answer !== null ? (answer as Row).drivers : undefined;
  const subjects: Subject[] = [];
  for (const driver of Array.isArray(drivers) ? drivers : []) {
    const entity = (driver as Row | null)?.entity as Row | undefined;
    const id = idOf(entity?.key);
    const name = textOf(entity?.label);
    if (!id || !name) continue;
    subjects.push({ kind: "driver", id, name, label: name, detail: null, retired: false, recruit: false, href: fileOf("drivers", id) });
  }
  return subjects;
}

/** Users who drive or drove, not on the roster: past drivers and recruits. */
export function pastDriverSubjects(users: unknown, roster: ReadonlySet<string>): Subject[] {
  const subjects: Subject[] = [];
  for (const user of rows(users)) {
    const id = idOf(user.id);
    const name = textOf(user.name);
    if (!id || !name || roster.has(id)) continue;
    if (user.role !== "driver" && user.alsoDrives !== true) continue;
    const recruit = user.candidate === true;
    subjects.push({
      kind: "driver",
      id,
      name,
      label: name,
      detail: recruit ? "Recruiting" : "Past driver",
      retired: true,
      recruit,
      href: fileOf("drivers", id),
    });
  }
  return subjects;
}

const KIND_ORDER: Record<SubjectKind, number> = { truck: 0, trailer: 1, driver: 2 };
const byName = new Intl.Collator("en", { numeric: true, sensitivity: "base" });

/** Trucks, trailers, drivers; current before retired; then by name, numbers by value. */
export function orderSubjects(subjects: Subject[]): Subject[] {
  return [...subjects].sort(
    (a, b) => KIND_ORDER[a.kind] - KIND_ORDER[b.kind] || Number(a.retired) - Number(b.retired) || byName.compare(a.name, b.name),
  );
}

export interface SubjectAnswers {
  units?: unknown;
  readiness?: unknown;
  users?: unknown;
}

export function readSubjects({ units, readiness, users }: SubjectAnswers): Subject[] {
  const roster = rosterSubjects(readiness);
  const onRoster = new Set(roster.map((subject) => subject.id));
  return orderSubjects([...unitSubjects(units), ...roster, ...pastDriverSubjects(users, onRoster)]);
}
