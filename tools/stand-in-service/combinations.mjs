// Which driver and trailer are on each truck, and where every trailer was last left,
// laid out around the moment the stand-in starts.
import { COMBINATIONS, NEVER_ANSWERED, TRAILERS } from './fixture.mjs';
import { OFFICE, answer } from './routes.mjs';

const MINUTE_MS = 60_000;

const LABELS = { driver: "driver's phone", office: 'office', dvir: 'DVIR' };

export class CombinationStore {
  constructor(now) {
    this.start = now();
  }

  at(minutesAgo) {
    return minutesAgo === null || minutesAgo === undefined ? null : new Date(this.start - minutesAgo * MINUTE_MS).toISOString();
  }

  position(fixture, saidMinutesAgo) {
    if (!fixture) return null;
    const { fixMinutesBefore, ...position } = fixture;
    const fixAt = fixMinutesBefore === undefined ? null : this.at(saidMinutesAgo + fixMinutesBefore);
    if (position.source === 'truck') return { ...position, truckLocatedAt: fixAt };
    return { ...position, capturedAt: fixAt };
  }

  answer(units) {
    const unitOf = (number) => {
      const unit = number ? units.byNumber(number) : null;
      return unit ? { id: unit.id, unitNumber: unit.unitNumber } : { id: null, unitNumber: number };
    };
    const combinations = COMBINATIONS.map((row) => {
      const since = this.at(row.minutesAgo);
      return {
        unit: unitOf(row.unitNumber),
        driver: row.driverName ? { name: row.driverName } : null,
        trailer: row.trailer ? { ...row.trailer, source: row.source, since } : null,
        since,
        position: this.position(row.position, row.minutesAgo),
        source: row.source,
        sourceLabel: LABELS[row.source] ?? null,
        contested: row.claims
          ? { claims: row.claims.map((claim) => ({ driverName: claim.driverName, unitNumber: claim.unitNumber, occurredAt: this.at(claim.minutesAgo) })) }
          : null,
        note: row.note ?? null,
      };
    });
    const trailers = TRAILERS.map((trailer) => ({
      number: trailer.number,
      owned: trailer.owned,
      lastSeenOn: trailer.lastUnitNumber ? { unitNumber: trailer.lastUnitNumber, driverName: trailer.lastDriverName } : null,
      onUnitNumber: trailer.onUnitNumber,
      at: this.at(trailer.minutesAgo),
      position: this.position(COMBINATIONS.find((row) => row.trailer?.number === trailer.number)?.position, trailer.minutesAgo ?? 0),
      source: trailer.source,
      sourceLabel: LABELS[trailer.source] ?? null,
    }));
    return { combinations, trailers, neverAnswered: NEVER_ANSWERED };
  }
}

export const routes = [
  {
    method: 'GET',
    path: '/trailers/active',
    roles: OFFICE,
    readOnlyView: true,
    handler: ({ service }) => answer(200, service.combinations.answer(service.units)),
  },
];
