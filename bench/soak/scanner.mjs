// The office's scanner: PDFs of 1 to 20 pages and pictures, written into the scan folder
// slowly, chunk by chunk, at random moments; some byte-identical under another name, some
// replaced while they settle, some removed before they settle. It keeps the truth of every
// file it left in the folder, to hold the service's record against.
import { createHash } from 'node:crypto';
import { open, readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { png, samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { sleep } from '../../tests/e2e/lib/util.mjs';

// The program's page drawer takes at most this many pages; a longer PDF goes up alone.
export const MOST_DRAWN_PAGES = 8;
// A gap between two writes stays well under the watcher's 3 s of stillness.
const LONGEST_GAP_MS = 700;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

export class Scanner {
  constructor({ folder, random, log }) {
    this.folder = folder;
    this.random = random;
    this.log = log;
    this.count = 0;
    // Every content written, final or not: { step, name, path, sha256, bytes, kind, pages,
    // variant, writtenAt, final, removedAt, replacedAt }.
    this.drops = [];
  }

  nextName(kind) {
    this.count += 1;
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', ' ').slice(0, 15);
    const number = String(this.count).padStart(4, '0');
    if (kind === 'pdf') return this.random.pick([`Scan ${stamp} ${number}.pdf`, `scan-${number}.PDF`, `Invoice ${number}.pdf`]);
    return this.random.pick([`IMG_${number}.jpg`, `photo ${number}.jpeg`, `receipt-${number}.png`]);
  }

  // A content of its own: the bytes of a PDF of `pages` pages, or of a picture.
  content(kind, pages) {
    const tag = Buffer.from(`%soak ${this.random.bytes(12).toString('hex')}\n`);
    if (kind === 'pdf') {
      const padBytes = this.random.chance(0.05) ? this.random.int(2, 6) * 1024 * 1024 : this.random.int(0, 400) * 1024;
      return Buffer.concat([samplePdf(pages, { padBytes }), tag]);
    }
    const width = this.random.int(80, 700);
    const height = this.random.int(80, 700);
    const [r, g, b] = [this.random.int(0, 255), this.random.int(0, 255), this.random.int(0, 255)];
    // The tag after the end of the picture keeps two pictures of one size apart.
    return Buffer.concat([png(width, height, (x, y) => [(r + x) & 255, (g + y) & 255, b]), tag]);
  }

  // Writes the bytes into the file chunk by chunk, as a scanner that is slow to save does.
  async write(file, bytes) {
    const handle = await open(file, 'w');
    try {
      let at = 0;
      const pieces = this.random.int(1, 12);
      const size = Math.max(1, Math.ceil(bytes.length / pieces));
      while (at < bytes.length) {
        await handle.write(bytes, at, Math.min(size, bytes.length - at));
        at += size;
        if (at < bytes.length) await sleep(this.random.int(20, LONGEST_GAP_MS));
      }
    } finally {
      await handle.close();
    }
  }

  // One document, in one of the ways a day brings them. Returns the drops it made.
  async scan(step) {
    const variant = this.random.weighted({ plain: 70, duplicate: 12, replaced: 9, removed: 9 });
    const earlier = this.drops.filter((d) => d.final && d.removedAt === null);
    if (variant === 'duplicate' && earlier.length) {
      // Often right after the one it copies, so both are offered in the same pass.
      const original = this.random.chance(0.5) ? earlier.at(-1) : this.random.pick(earlier);
      const base = original.name.replace(/(\.[^.]+)$/, '');
      const name = `${base} (${this.random.int(1, 3)})${path.extname(original.name)}`;
      if (!this.drops.some((d) => d.name === name)) {
        const bytes = await readFile(original.path);
        return [await this.place(step, name, original.kind, original.pages, bytes, 'duplicate')];
      }
    }
    const kind = this.random.weighted({ pdf: 65, picture: 35 });
    const pages = kind === 'pdf' ? (this.random.chance(0.75) ? this.random.int(1, MOST_DRAWN_PAGES) : this.random.int(9, 20)) : null;
    const name = this.nextName(kind);
    const drop = await this.place(step, name, kind, pages, this.content(kind, pages), variant === 'duplicate' ? 'plain' : variant);
    if (variant === 'replaced') {
      // Written again before it has been still for 3 s: only the second content counts.
      await sleep(this.random.int(100, 1500));
      drop.final = false;
      drop.replacedAt = Date.now();
      const again = await this.place(step, name, kind, pages, this.content(kind, pages), 'replacing');
      return [drop, again];
    }
    if (variant === 'removed') {
      await sleep(this.random.int(50, 1200));
      await rm(drop.path, { force: true });
      drop.final = false;
      drop.removedAt = Date.now();
      this.log(`removed ${name} before it settled`);
    }
    return [drop];
  }

  async place(step, name, kind, pages, content, variant) {
    const file = path.join(this.folder, name);
    const started = Date.now();
    await this.write(file, content);
    const drop = {
      step,
      name,
      path: file,
      sha256: sha256(content),
      bytes: content.length,
      kind,
      pages,
      variant,
      startedAt: started,
      writtenAt: Date.now(),
      final: true,
      removedAt: null,
      replacedAt: null,
    };
    this.drops.push(drop);
    this.log(`wrote ${name} (${kind}${pages ? `, ${pages} pages` : ''}, ${content.length} bytes, ${variant}) in ${drop.writtenAt - started} ms`);
    return drop;
  }
}
