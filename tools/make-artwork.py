#!/usr/bin/env python3
"""Draws the maker's emblem and wordmark into resources/images/.

Both are drawn from signed distances, so every edge is anti-aliased, and written as 8-bit RGBA
PNGs with nothing but the standard library. The output is deterministic: running the script again
gives the same bytes.

    Emblem.png    900 x 1017, black ink on transparency: a hexagon badge with an open ring and two
                  waves slightly out of step, the voice and its double.
    Wordmark.png  895 x 232, light ink on transparency: OSTRANE in chamfered strokes.

and the desktop icon tools/package/ostrane-zirel.png, 256 x 256: the emblem in light ink on a dark
rounded tile. For the Windows setup program, in tools/windows/installer/:

    ostrane-zirel.ico  the same tile drawn at each size Windows shows (16 to 256), as PNG images
    wizard.bmp         164 x 314, the side picture of the setup's welcome and finish pages: the
                       emblem and OSTRANE in light ink on the dark tile colour
"""

import math
import os
import struct
import sys
import zlib


def coverage(distance):
    """Share of a pixel inside a shape, from the signed distance of its centre (negative inside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def png_bytes(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # Filter "up" on every row: the drawings are mostly flat areas, which it turns into zeros.
    raw = bytearray()
    previous = bytes(width * 4)
    for row in rgba_rows:
        raw.append(2)
        raw.extend((row[i] - previous[i]) & 0xFF for i in range(len(row)))
        previous = row

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_png(path, width, height, rgba_rows):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rgba_rows))


# --- Emblem ---------------------------------------------------------------------------------------

EMBLEM_W, EMBLEM_H = 900, 1017


def hexagon_distance(x, y, inradius):
    """Pointy-topped hexagon around the origin: flat sides left and right."""
    ax, ay = abs(x), abs(y)
    return max(ax, 0.5 * ax + 0.8660254 * ay) - inradius


def wave_distance(x, y, amplitude, period, phase):
    """Distance to y = amplitude * sin(2 pi x / period + phase), to first order."""
    k = 2.0 * math.pi / period
    offset = y - amplitude * math.sin(k * x + phase)
    slope = amplitude * k * math.cos(k * x + phase)
    return abs(offset) / math.sqrt(1.0 + slope * slope)


def emblem_ink(x, y, scale):
    """Ink of the emblem at (x, y) from its centre, in emblem pixels, drawn at scale screen pixels each."""
    outer = hexagon_distance(x, y, 438.0)
    rim = max(outer, -(outer + 58.0))  # a band 58 px wide along the outer edge
    ink = coverage(rim * scale)

    core = hexagon_distance(x, y, 438.0 - 98.0)
    if core * scale < 1.0:
        # Cut-outs: the ring and the two waves show the transparency through the solid core.
        ring = abs(math.hypot(x, y) - 226.0) - 24.0
        wave_a = wave_distance(x, y - 18.0, 64.0, 330.0, 0.0) - 15.0
        wave_b = wave_distance(x, y + 18.0, 64.0, 330.0, 0.9) - 15.0
        cut = min(ring, wave_a, wave_b)
        ink = max(ink, coverage(max(core, -cut) * scale))

    return ink


def emblem_alpha(px, py):
    return emblem_ink(px + 0.5 - EMBLEM_W / 2.0, py + 0.5 - EMBLEM_H / 2.0, 1.0)


def draw_emblem(path):
    rows = []
    for py in range(EMBLEM_H):
        row = bytearray(EMBLEM_W * 4)
        for px in range(EMBLEM_W):
            a = emblem_alpha(px, py)
            if a > 0.0:
                row[px * 4 + 3] = int(round(a * 255.0))
        rows.append(bytes(row))
    write_png(path, EMBLEM_W, EMBLEM_H, rows)


# --- Desktop icon ---------------------------------------------------------------------------------

ICON_SIZE = 256
ICON_TILE = (0x0D, 0x0F, 0x18)  # the editor's control fill
ICON_INK = (0xC9, 0xD2, 0xE0)   # the editor's text colour
ICON_EMBLEM_HEIGHT = 204.0


def rounded_square_distance(x, y, half, radius):
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius


def icon_rows(size):
    """The emblem in light ink on a dark rounded tile: readable on light and dark desktops."""
    unit = size / ICON_SIZE
    scale = ICON_EMBLEM_HEIGHT * unit / EMBLEM_H
    rows = []
    for py in range(size):
        row = bytearray(size * 4)
        for px in range(size):
            x = px + 0.5 - size / 2.0
            y = py + 0.5 - size / 2.0
            tile = coverage(rounded_square_distance(x, y, size / 2.0 - 4.0 * unit, 44.0 * unit))
            if tile > 0.0:
                ink = emblem_ink(x / scale, y / scale, scale)
                for c in range(3):
                    row[px * 4 + c] = int(round(ICON_TILE[c] + (ICON_INK[c] - ICON_TILE[c]) * ink))
                row[px * 4 + 3] = int(round(tile * 255.0))
        rows.append(bytes(row))
    return rows


def draw_icon(path):
    write_png(path, ICON_SIZE, ICON_SIZE, icon_rows(ICON_SIZE))


# --- Wordmark -------------------------------------------------------------------------------------

WORDMARK_W, WORDMARK_H = 895, 232
INK = (0xE6, 0xEB, 0xF3)
STROKE = 9.0  # half the stroke width
CH = 26.0      # chamfer of the letter corners

# Letters on a 100 x 160 cell, y down, as open polylines; the cell is narrowed when drawn.
LETTERS = {
    "O": [[(CH, 0), (100 - CH, 0), (100, CH), (100, 160 - CH), (100 - CH, 160), (CH, 160), (0, 160 - CH),
           (0, CH), (CH, 0)]],
    "S": [[(100, 0), (CH, 0), (0, CH), (0, 80 - CH), (CH, 80), (100 - CH, 80), (100, 80 + CH),
           (100, 160 - CH), (100 - CH, 160), (0, 160)]],
    "T": [[(0, 0), (100, 0)], [(50, 0), (50, 160)]],
    "R": [[(0, 160), (0, 0), (100 - CH, 0), (100, CH), (100, 80 - CH), (100 - CH, 80), (0, 80)],
          [(52, 80), (100, 160)]],
    "A": [[(0, 160), (0, CH), (CH, 0), (100 - CH, 0), (100, CH), (100, 160)], [(0, 96), (100, 96)]],
    "N": [[(0, 160), (0, 0), (100, 160), (100, 0)]],
    "E": [[(100, 0), (0, 0), (0, 160), (100, 160)], [(0, 80), (74, 80)]],
}


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(1.0, max(0.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def wordmark_segments():
    text = "OSTRANE"
    cell, gap = 88.0, 38.0
    total = len(text) * cell + (len(text) - 1) * gap
    left = (WORDMARK_W - total) / 2.0
    top = (WORDMARK_H - 160.0) / 2.0

    segments = []
    for i, letter in enumerate(text):
        ox = left + i * (cell + gap)
        for line in LETTERS[letter]:
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                segments.append((ox + ax * cell / 100.0, top + ay, ox + bx * cell / 100.0, top + by))
    return segments


def draw_wordmark(path):
    segments = wordmark_segments()
    rows = []
    for py in range(WORDMARK_H):
        row = bytearray(WORDMARK_W * 4)
        cy = py + 0.5
        near = [s for s in segments if min(s[1], s[3]) - STROKE - 1 <= cy <= max(s[1], s[3]) + STROKE + 1]
        for px in range(WORDMARK_W):
            cx = px + 0.5
            d = min((segment_distance(cx, cy, *s) for s in near), default=1e9) - STROKE
            a = coverage(d)
            if a > 0.0:
                row[px * 4:px * 4 + 4] = bytes((*INK, int(round(a * 255.0))))
        rows.append(bytes(row))
    write_png(path, WORDMARK_W, WORDMARK_H, rows)


# --- Windows setup program -------------------------------------------------------------------------

WINDOWS_ICON_SIZES = (16, 24, 32, 48, 64, 256)
WIZARD_W, WIZARD_H = 164, 314  # the size NSIS's Modern UI shows on its welcome and finish pages


def draw_windows_icon(path):
    """Every size as a PNG image, which Windows reads since Vista and NSIS copies as it is."""
    images = [png_bytes(size, size, icon_rows(size)) for size in WINDOWS_ICON_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, image in zip(WINDOWS_ICON_SIZES, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(directory + b"".join(images))


def draw_wizard_bitmap(path):
    """The emblem over OSTRANE, in light ink on the tile colour; a 24-bit BMP, as NSIS wants it."""
    emblem_height = 112.0
    emblem_scale = emblem_height / EMBLEM_H
    emblem_centre_y = 118.0
    wordmark_scale = 136.0 / WORDMARK_W
    wordmark_top = emblem_centre_y + emblem_height / 2.0 + 18.0
    segments = wordmark_segments()

    def ink(x, y):
        emblem = emblem_ink((x - WIZARD_W / 2.0) / emblem_scale, (y - emblem_centre_y) / emblem_scale, emblem_scale)
        wx = (x - (WIZARD_W - WORDMARK_W * wordmark_scale) / 2.0) / wordmark_scale
        wy = (y - wordmark_top) / wordmark_scale
        if not 0.0 <= wy <= WORDMARK_H:
            return emblem
        stroke = min(segment_distance(wx, wy, *s) for s in segments) - STROKE
        return max(emblem, coverage(stroke * wordmark_scale))

    stride = (WIZARD_W * 3 + 3) & ~3
    pixels = bytearray()
    for py in reversed(range(WIZARD_H)):  # BMP rows run bottom to top
        row = bytearray(stride)
        for px in range(WIZARD_W):
            a = ink(px + 0.5, py + 0.5)
            for c in range(3):
                row[px * 3 + 2 - c] = int(round(ICON_TILE[c] + (ICON_INK[c] - ICON_TILE[c]) * a))
        pixels.extend(row)
    header = struct.pack("<IiiHHIIiiII", 40, WIZARD_W, WIZARD_H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)))
        f.write(header + pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "resources", "images")
    os.makedirs(folder, exist_ok=True)

    # The icon is installed, not compiled in, so it stays out of resources/images.
    outputs = (
        (os.path.join(folder, "Emblem.png"), draw_emblem),
        (os.path.join(folder, "Wordmark.png"), draw_wordmark),
        (os.path.join(root, "tools", "package", "ostrane-zirel.png"), draw_icon),
        (os.path.join(root, "tools", "windows", "installer", "ostrane-zirel.ico"), draw_windows_icon),
        (os.path.join(root, "tools", "windows", "installer", "wizard.bmp"), draw_wizard_bitmap),
    )
    for path, draw in outputs:
        draw(path)
        print(f"{path}: {os.path.getsize(path)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
