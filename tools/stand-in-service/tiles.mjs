// Map tiles on loopback, in the address form of the usual tile servers
// (/tiles/{z}/{x}/{y}.png), so that a map draws without the network. Each tile is a
// 256-pixel square in one of two shades with a darker edge, so the grid shows.
import { png } from './sample-files.mjs';

export const TILE_PREFIX = '/tiles/';
const MOST_ZOOM = 19;
const SIZE = 256;
const TILE_PATH = /^\/tiles\/(\d{1,2})\/(\d{1,7})\/(\d{1,7})\.png$/;

const tiles = new Map(); // two shades, made once

function tile(shade) {
  if (!tiles.has(shade)) {
    const fill = shade === 0 ? [222, 232, 214] : [205, 220, 230];
    tiles.set(shade, png(SIZE, SIZE, (x, y) => (x === 0 || y === 0 ? [120, 135, 150] : fill)));
  }
  return tiles.get(shade);
}

// The answer to a request under TILE_PREFIX: the tile, or 404 for one that no map has.
export function tileAnswer(method, path) {
  const match = TILE_PATH.exec(path);
  const [z, x, y] = match ? match.slice(1).map(Number) : [];
  const fits = match && z <= MOST_ZOOM && x < 2 ** z && y < 2 ** z;
  if (method !== 'GET' || !fits) return { status: 404, body: { message: `Cannot ${method} ${path}` } };
  return { status: 200, body: tile((x + y) % 2), contentType: 'image/png' };
}
