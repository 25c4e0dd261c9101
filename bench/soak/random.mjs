// One seed drives the whole soak: each actor draws from a stream of its own, derived from the
// seed and the actor's name, so a run repeats what each actor does and when, whatever the
// programs under test take for their answers.

// splitmix64 over BigInt, folded to 32-bit draws: small, fast enough, and the same everywhere.
function splitmix(state) {
  let s = state;
  return () => {
    s = (s + 0x9e3779b97f4a7c15n) & 0xffffffffffffffffn;
    let z = s;
    z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & 0xffffffffffffffffn;
    z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & 0xffffffffffffffffn;
    return z ^ (z >> 31n);
  };
}

function hashName(name) {
  let h = 0xcbf29ce484222325n;
  for (const byte of Buffer.from(name)) h = ((h ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return h;
}

export class Random {
  constructor(seed, name = 'root') {
    this.seed = seed;
    this.name = name;
    this.draw = splitmix(BigInt.asUintN(64, BigInt(seed)) ^ hashName(name));
  }

  // A stream of its own for one actor.
  fork(name) {
    return new Random(this.seed, `${this.name}/${name}`);
  }

  // [0, 1)
  next() {
    return Number(this.draw() >> 11n) / 2 ** 53;
  }

  // A whole number from lo to hi, both included.
  int(lo, hi) {
    return lo + Math.floor(this.next() * (hi - lo + 1));
  }

  between(lo, hi) {
    return lo + this.next() * (hi - lo);
  }

  chance(p) {
    return this.next() < p;
  }

  pick(list) {
    return list[Math.floor(this.next() * list.length)];
  }

  // One of the keys of { name: weight }.
  weighted(weights) {
    const total = Object.values(weights).reduce((sum, w) => sum + w, 0);
    let at = this.next() * total;
    for (const [name, weight] of Object.entries(weights)) {
      at -= weight;
      if (at < 0) return name;
    }
    return Object.keys(weights).at(-1);
  }

  // The wait until the next of events that come `mean` ms apart on average.
  exponential(mean) {
    return -Math.log(1 - this.next()) * mean;
  }

  bytes(count) {
    const out = Buffer.alloc(Math.ceil(count / 4) * 4);
    for (let i = 0; i < out.length; i += 4) out.writeUInt32LE(Number(this.draw() & 0xffffffffn), i);
    return out.subarray(0, count);
  }
}
