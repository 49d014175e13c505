#!/usr/bin/env python3
"""Draws the icons of the page, the desktop and Windows, in the sizes each
asks for, from the program's own icon (packaging/trundlepaths.png):

    make_icons.py ICON.png OUTPUT_FOLDER SIZE...   writes icon-SIZE.png for each
    make_icons.py --ico ICON.png OUTPUT.ico SIZE...
                                 one Windows icon holding every size, each a PNG
    make_icons.py --maskable ICON.png OUTPUT_FOLDER SIZE...
                                 writes icon-maskable-SIZE.png for each: the
                                 icon whole within the middle circle that a
                                 phone's mask of any shape leaves, on the
                                 icon's own background colour

Each pixel of an icon is the average of the part of the program's icon it
covers, so thin walls stay visible at small sizes."""
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    """Width, height and rows of (r, g, b) of a PNG without interlace."""
    data = Path(path).read_bytes()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG')
    at, chunks, idat = 8, {}, b''
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IDAT':
            idat += body
        else:
            chunks[kind] = body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[b'IHDR'])
    if interlace or colour not in (2, 3) or (colour == 2 and depth != 8):
        raise ValueError(f'{path}: only indexed or 8-bit RGB without interlace')
    channels = 1 if colour == 3 else 3
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            up_left = previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xff
            elif kind == 2:
                row[i] = (row[i] + up) & 0xff
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xff
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 0xff
        rows.append(row)
        previous = row
    if colour == 2:
        return width, height, [[tuple(row[3 * x:3 * x + 3]) for x in range(width)] for row in rows]
    palette = chunks[b'PLTE']
    colours = [tuple(palette[3 * i:3 * i + 3]) for i in range(len(palette) // 3)]
    pixels = []
    for row in rows:
        line = []
        for x in range(width):
            bit = x * depth
            index = (row[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
            line.append(colours[index])
        pixels.append(line)
    return width, height, pixels


def resized(width, height, pixels, size):
    """The picture at size x size, each pixel the average of what it covers."""
    out = []
    for y in range(size):
        y0, y1 = y * height / size, (y + 1) * height / size
        line = []
        for x in range(size):
            x0, x1 = x * width / size, (x + 1) * width / size
            total, sums = 0.0, [0.0, 0.0, 0.0]
            for sy in range(int(y0), min(height, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(width, int(-(-x1 // 1)))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    if w <= 0:
                        continue
                    total += w
                    for c in range(3):
                        sums[c] += w * pixels[sy][sx][c]
            line.append(bytes(round(s / total) for s in sums))
        out.append(b''.join(line))
    return out


def maskable(width, height, pixels, size):
    """The picture small enough to stay whole inside the circle of 40 % of
    the size around the middle (the part every mask keeps), the rest of the
    square in the colour most of the picture has."""
    inner = int(size * 0.8 / 2 ** 0.5) // 2 * 2
    counts = {}
    for line in pixels:
        for colour in line:
            counts[colour] = counts.get(colour, 0) + 1
    ground = bytes(max(counts, key=counts.get))
    picture = resized(width, height, pixels, inner)
    margin = (size - inner) // 2
    side = ground * margin
    rows = [ground * size for _ in range(margin)]
    rows += [side + line + ground * (size - inner - margin) for line in picture]
    rows += [ground * size for _ in range(size - inner - margin)]
    return rows


def png_bytes(size, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\x00' + row for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def write_png(path, size, rows):
    Path(path).write_bytes(png_bytes(size, rows))


def write_ico(path, images):
    """A Windows icon of (size, png) pairs: its directory, then each PNG whole,
    as Windows has read them since Vista (a size of 256 is written as 0)."""
    header = struct.pack('<HHH', 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b'', b''
    for size, png in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 24, len(png), offset)
        bodies += png
        offset += len(png)
    Path(path).write_bytes(header + entries + bodies)


def main(argv):
    ico = len(argv) > 1 and argv[1] == '--ico'
    mask = len(argv) > 1 and argv[1] == '--maskable'
    if ico or mask:
        argv = argv[1:]
    if len(argv) < 4:
        print('usage: make_icons.py [--ico|--maskable] ICON.png OUTPUT_FOLDER|OUTPUT.ico SIZE...', file=sys.stderr)
        return 2
    width, height, pixels = read_png(argv[1])
    if ico:
        sizes = [int(s) for s in argv[3:]]
        write_ico(argv[2], [(size, png_bytes(size, resized(width, height, pixels, size))) for size in sizes])
        return 0
    folder = Path(argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for size in (int(s) for s in argv[3:]):
        if mask:
            write_png(folder / f'icon-maskable-{size}.png', size, maskable(width, height, pixels, size))
        else:
            write_png(folder / f'icon-{size}.png', size, resized(width, height, pixels, size))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
