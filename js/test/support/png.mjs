// A PNG reader for the tests, over Node's zlib: chunks (with their CRCs),
// the header, the resolution, and the pixels unfiltered, 1-bit grey as
// bytes 0 or 255 and 8-bit RGB as they are.
import { inflateSync } from 'node:zlib';

// zlib's CRC-32 (Node's own zlib.crc32 arrived after Node 18).
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

export function readPng(bytes) {
  const data = Buffer.from(bytes);
  if (!data.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) throw new Error('no PNG signature');
  const chunks = [];
  for (let at = 8; at < data.length; ) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (crc32(data.subarray(at + 4, at + 8 + length)) !== data.readUInt32BE(at + 8 + length)) throw new Error(`bad CRC in ${type}`);
    chunks.push({ type, body });
    at += 12 + length;
  }
  const header = chunks[0].body;
  const width = header.readUInt32BE(0), height = header.readUInt32BE(4), depth = header[8], colourType = header[9];
  const channels = colourType === 2 ? 3 : 1;
  const phys = chunks.find((c) => c.type === 'pHYs');
  const raw = inflateSync(Buffer.concat(chunks.filter((c) => c.type === 'IDAT').map((c) => c.body)));
  const rowBytes = Math.ceil((width * channels * depth) / 8);
  const bpp = Math.max(1, (channels * depth) / 8);
  const rows = [];
  let previous = Buffer.alloc(rowBytes);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (rowBytes + 1)];
    const row = Buffer.from(raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1)));
    for (let i = 0; i < rowBytes; ++i) {
      const a = i >= bpp ? row[i - bpp] : 0, b = previous[i], c = i >= bpp ? previous[i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      if (predictor === undefined) throw new Error(`filter ${filter} in row ${y}`);
      row[i] = (row[i] + predictor) & 0xff;
    }
    rows.push(row);
    previous = row;
  }
  const pixels = Buffer.alloc(width * height * channels);
  rows.forEach((row, y) => {
    if (depth === 8) row.copy(pixels, y * width * channels);
    else for (let x = 0; x < width; ++x) pixels[y * width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
  });
  return {
    width, height, depth, colourType, channels, pixels,
    types: chunks.map((c) => c.type),
    pixelsPerMetre: phys ? [phys.body.readUInt32BE(0), phys.body.readUInt32BE(4)] : null,
  };
}
