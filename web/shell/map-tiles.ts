// The tile server the maps draw from. Its address is a build setting
// (NEXT_PUBLIC_DRUVO_MAP_TILES), the same one the program's build gives the page's content
// policy, which admits that server for images and nothing else. Next.js writes the variable
// into the bundle only when it is read as a literal `process.env.NEXT_PUBLIC_…`.

export const DEFAULT_MAP_TILES = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
export const MOST_TILE_ZOOM = 19;

/** The credit OpenStreetMap's tiles require, linked to its licence page (in a new tab). */
export const TILE_CREDIT =
  '© <a href="https://www.openstreetmap.org/copyright" target="_blank" rel="noopener noreferrer">OpenStreetMap</a> contributors';

/** The tile address, {z}/{x}/{y} standing for the zoom and the tile's column and row. */
export function mapTileAddress(): string {
  const configured = process.env.NEXT_PUBLIC_DRUVO_MAP_TILES?.trim();
  return configured ? configured : DEFAULT_MAP_TILES;
}
