#!/usr/bin/env python3
"""Draws the programs' pictures and icons into resources/: the cleaner's into
resources/autoclean/, the advisor's into resources/advisor/, and the splash
and banner pictures both programs show into resources/common/ (24-bit pictures
packed as platform/forms/packed_picture.h describes, 32-bit ICO).

Pure Python, no imaging library: shapes are signed-distance functions drawn with
one-pixel antialiasing, lettering uses a small stroke font defined below. The
output is committed, so the build never runs this; run it again after a change:

    python3 scripts/make_art.py
"""

import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def hexrgb(s):
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


class Canvas:
    """RGBA pixels as floats (0..255 colour, 0..1 alpha), y downwards. Drawn in
    the 96-DPI picture's coordinates (w x h) and made at `k` times that size:
    every shape keeps its place and one-pixel antialiased edge at each scale."""

    def __init__(self, w, h, colour=(255, 255, 255), alpha=1.0, k=1.0):
        self.k = k
        self.w, self.h = scaled(w, k), scaled(h, k)
        self.px = [[[colour[0], colour[1], colour[2], alpha] for _ in range(self.w)] for _ in range(self.h)]

    def blend(self, x, y, colour, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y][x]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (colour[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def shade(self, fn, paint, box=None, alpha=1.0):
        """Fills where the distance `fn(x, y)` is negative; `paint(x, y)` gives the colour."""
        k = self.k
        x0, y0, x1, y1 = box if box else (0, 0, self.w / k, self.h / k)
        for y in range(max(0, int(y0 * k)), min(self.h, int(math.ceil(y1 * k)))):
            for x in range(max(0, int(x0 * k)), min(self.w, int(math.ceil(x1 * k)))):
                cx, cy = (x + 0.5) / k, (y + 0.5) / k
                cover = clamp(0.5 - fn(cx, cy) * k)
                if cover > 0:
                    colour = paint(cx, cy) if callable(paint) else paint
                    self.blend(x, y, colour, cover * alpha)

    def span(self, lo, hi, size):
        """The pixels standing for the picture's pixels lo .. hi - 1, each with
        the picture coordinate of its centre (the pixel's own number at k = 1)."""
        k = self.k
        first = max(0, int(math.ceil(lo * k - 0.5)))
        last = min(size, int(math.ceil(hi * k - 0.5)))
        return [(i, (i + 0.5) / k - 0.5) for i in range(first, last)]

    def rows(self, lo, hi):
        return self.span(lo, hi, self.h)

    def cols(self, lo, hi):
        return self.span(lo, hi, self.w)

    def fill(self, paint):
        """Every pixel in the opaque colour `paint(x, y)` of its picture coordinates."""
        for y, py in self.rows(0, self.h):
            row = self.px[y]
            for x, px in self.cols(0, self.w):
                col = paint(px, py)
                row[x] = [col[0], col[1], col[2], 1.0]

    def put(self, x, y, colour):
        self.px[y][x] = [colour[0], colour[1], colour[2], 1.0]


def scaled(v, k):
    """v pixels at k times the size, rounded a half up as the programs round."""
    return int(math.floor(v * k + 0.5))


def index(p):
    """The picture's pixel a picture coordinate of span() falls in."""
    return int(math.floor(p + 0.5))


# Distance functions -----------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def ellipse(cx, cy, rx, ry):
    # Scaled circle: close enough to a distance for antialiasing soft shapes.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def fn(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return fn


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else clamp(((px - ax) * dx + (py - ay) * dy) / length)
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def strokes(segments, width):
    """Round-capped lines of `width` along every segment ((ax, ay), (bx, by))."""
    half = width / 2

    def fn(x, y):
        return min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in segments) - half

    return fn


def polygon(points):
    def fn(x, y):
        inside = False
        d = 1e9
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            d = min(d, segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d

    return fn


def sparkle(cx, cy, r, waist=0.18):
    """A four-pointed star."""
    pts = []
    for i in range(8):
        a = math.pi / 4 * i - math.pi / 2
        rr = r if i % 2 == 0 else r * waist
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return polygon(pts)


def bounds(segments, pad):
    xs = [p[0] for s in segments for p in s]
    ys = [p[1] for s in segments for p in s]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad + 1, max(ys) + pad + 1)


# Stroke font ------------------------------------------------------------------
# Glyphs in units: baseline y=0, x-height 5, cap height 7, y upwards. Each entry
# is (advance, [polyline, ...]); arcs are written as ("arc", cx, cy, r, a0, a1).

def arc(cx, cy, r, a0, a1, steps=None):
    steps = steps or max(4, int(abs(a1 - a0) / 15))
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


GLYPHS = {
    "V": (6.6, [[(0, 7), (3.2, 0), (6.4, 7)]]),
    "e": (5.6, [[(0, 2.5), (5, 2.5)] + arc(2.5, 2.5, 2.5, 0, 320)]),
    "l": (1.8, [[(0.5, 0), (0.5, 7.4)]]),
    "t": (3.4, [[(1.3, 6.4), (1.3, 1.0)] + arc(2.3, 1.0, 1.0, 180, 300), [(0, 5), (3, 5)]]),
    "r": (3.9, [[(0.5, 0), (0.5, 5)], arc(3.0, 2.5, 2.5, 180, 90)]),
    "a": (6.0, [arc(2.5, 2.5, 2.5, 0, 360, 28), [(5, 0), (5, 5)]]),
    "n": (5.9, [[(0.5, 0), (0.5, 5)], arc(2.75, 2.75, 2.25, 180, 0) + [(5, 0)]]),
    "А": (6.6, [[(0, 0), (3.2, 7), (6.4, 0)], [(1.15, 2.5), (5.25, 2.5)]]),
    "в": (4.9, [[(0.5, 0), (0.5, 5), (2.6, 5)] + arc(2.6, 3.85, 1.15, 90, -90) + [(0.5, 2.7), (2.8, 2.7)]
                + arc(2.8, 1.35, 1.35, 90, -90) + [(0.5, 0)]]),
    "т": (5.2, [[(0, 5), (4.8, 5)], [(2.4, 5), (2.4, 0)]]),
    "о": (5.8, [arc(2.5, 2.5, 2.5, 0, 360, 28)]),
    "ч": (5.4, [[(0.5, 5), (0.5, 3.4)] + arc(2.3, 3.4, 1.8, 180, 290) + [(4.5, 1.9)], [(4.5, 5), (4.5, 0)]]),
    "и": (5.6, [[(0.5, 5), (0.5, 0), (4.7, 5), (4.7, 0)]]),
    "с": (5.2, [arc(2.5, 2.5, 2.5, 40, 320)]),
    "к": (5.0, [[(0.5, 0), (0.5, 5)], [(4.4, 5), (0.5, 2.3)], [(1.7, 3.1), (4.6, 0)]]),
    "а": (6.0, [arc(2.5, 2.5, 2.5, 0, 360, 28), [(5, 0), (5, 5)]]),
    "С": (6.6, [arc(3.5, 3.5, 3.5, 42, 318, 24)]),
    "е": (5.6, [[(0, 2.5), (5, 2.5)] + arc(2.5, 2.5, 2.5, 0, 320)]),
    "н": (5.4, [[(0.5, 0), (0.5, 5)], [(4.7, 0), (4.7, 5)], [(0.5, 2.6), (4.7, 2.6)]]),
    " ": (2.6, []),
}


def text_segments(text, x, baseline, scale, slant=0.0, spacing=0.9):
    segs = []
    pen = x
    for ch in text:
        advance, lines = GLYPHS[ch]
        for line in lines:
            pts = [(pen + (gx + gy * slant) * scale, baseline - gy * scale) for gx, gy in line]
            segs.extend(zip(pts, pts[1:]))
        pen += (advance + spacing) * scale
    return segs, pen - spacing * scale


def text_width(text, scale, spacing=0.9):
    return text_segments(text, 0, 0, scale, 0, spacing)[1]


def draw_text(canvas, text, x, baseline, scale, width, colour, slant=0.0, spacing=0.9, alpha=1.0):
    segs, _ = text_segments(text, x, baseline, scale, slant, spacing)
    canvas.shade(strokes(segs, width), colour, bounds(segs, width), alpha)


# Files ------------------------------------------------------------------------

def flat(canvas, background=(255, 255, 255)):
    rows = []
    for y in range(canvas.h):
        row = []
        for x in range(canvas.w):
            r, g, b, a = canvas.px[y][x]
            c = mix(background, (r, g, b), a)
            row.append(tuple(int(round(clamp(v, 0, 255))) for v in c))
        rows.append(row)
    return rows


def dib_bits(canvas):
    """The canvas as a 24-bit DIB's pixels: blue, green, red, rows from the
    bottom up, each padded to 4 bytes."""
    stride = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(flat(canvas)):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    return bytes(data)


def lz_sequences(data):
    """`data` as the LZ77 sequences forms::UnpackPicture reads: greedy, each
    copy the longest run at the last place its first 4 bytes were seen."""
    out = bytearray()

    def length(value):
        while value >= 255:
            out.append(255)
            value -= 255
        out.append(value)

    def sequence(literals, copy=0, distance=0):
        out.append((min(len(literals), 15) << 4) | (min(copy - 4, 15) if copy else 0))
        if len(literals) >= 15:
            length(len(literals) - 15)
        out.extend(literals)
        if copy:
            out.extend(struct.pack("<H", distance))
            if copy - 4 >= 15:
                length(copy - 19)

    seen = {}
    n = len(data)
    i = start = 0
    while i + 4 <= n:
        key = data[i:i + 4]
        last = seen.get(key)
        seen[key] = i
        if last is None or i - last > 0xFFFF:
            i += 1
            continue
        copy = 4
        while i + copy < n and data[last + copy] == data[i + copy]:
            copy += 1
        sequence(data[start:i], copy, i - last)
        for j in range(i + 1, min(i + copy, n - 3)):
            seen[data[j:j + 4]] = j
        i = start = i + copy
    sequence(data[start:])
    return bytes(out)


def write_picture(name, canvas):
    """The canvas packed as the programs carry their pictures (platform/forms/packed_picture.h)."""
    header = b"VPIC" + struct.pack("<HH", canvas.w, canvas.h)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + lz_sequences(dib_bits(canvas)))


def icon_image(canvas):
    w, h = canvas.w, canvas.h
    pixels = bytearray()
    for y in reversed(range(h)):
        for x in range(w):
            r, g, b, a = canvas.px[y][x]
            pixels += bytes(int(round(clamp(v, 0, 255))) for v in (b, g, r, a * 255))
    mask_stride = ((w + 31) // 32) * 4
    mask = b"\0" * (mask_stride * h)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + pixels + mask


def write_ico(name, canvases):
    images = [icon_image(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, img in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(out + b"".join(images))


# Pictures ---------------------------------------------------------------------

BLUE = hexrgb("1f5fbf")
DEEP = hexrgb("0b2f6b")
SKY = hexrgb("d9e8fb")
GREEN = hexrgb("2e9e3a")


def banner(k=1.0):
    """531 x 145. The window shows columns 176..487 and rows 24..87 of it (the
    status panel covers what follows); the heading and the introduction stand on
    its light left part, so only the right edge carries decoration."""
    c = Canvas(531, 145, k=k)

    def background(x, y):
        t = clamp((x - 150) / 380)
        u = clamp((y - 10) / 90)
        return mix((255, 255, 255), hexrgb("e4eefb"), 0.25 * t + 0.55 * u * u)

    c.fill(background)
    # Soft rings in the spirit of bubbles, right of the text.
    for cx, cy, r, a in ((470, 40, 46, 0.10), (500, 80, 30, 0.08), (430, 92, 22, 0.07), (520, 20, 18, 0.09)):
        c.shade(circle(cx, cy, r), hexrgb("9cc0ee"), (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), a)
        c.shade(ring(cx, cy, r, 1.2), hexrgb("7aa7e3"), (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2), a * 2.2)
    # Sparkles at the visible right edge.
    for cx, cy, r, col in ((471, 58, 11, hexrgb("5d93dc")), (458, 40, 6, hexrgb("8db5ea")),
                           (480, 36, 4, hexrgb("a9c7f0"))):
        c.shade(sparkle(cx, cy, r), col, (cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2), 0.85)
    # Accent band along the bottom of the visible part, just above the panel.
    for y, py in c.rows(84, 88):
        for x, px in c.cols(0, 531):
            t = px / 531
            col = mix(hexrgb("2f6fd0"), hexrgb("3faa48"), clamp((t - 0.3) / 0.7))
            a = (0.35, 0.85, 1.0, 0.6)[index(py) - 84]
            c.blend(x, y, col, a)
    for y, _ in c.rows(88, 145):
        for x, _ in c.cols(0, 531):
            c.put(x, y, (236, 242, 250))
    return c


def splash(k=1.0):
    """250 x 160; the window shows 249 x 158 of it."""
    c = Canvas(250, 160, k=k)

    def background(x, y):
        col = mix(hexrgb("2b6fd1"), hexrgb("0c2c66"), y / 157)
        return mix(col, hexrgb("0a2250"), clamp((x - 120) / 400))

    c.fill(background)
    # Gloss over the upper half.
    c.shade(ellipse(125, -40, 220, 110), (255, 255, 255), (0, 0, 250, 75), 0.13)
    # Rings and sparkles on the right.
    for cx, cy, r, a in ((205, 40, 34, 0.10), (228, 100, 20, 0.08), (30, 130, 26, 0.06)):
        c.shade(ring(cx, cy, r, 1.5), (255, 255, 255), (cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3), a * 2)
    for cx, cy, r, a in ((214, 30, 12, 0.95), (197, 50, 6, 0.8), (226, 52, 4, 0.7)):
        c.shade(sparkle(cx, cy, r), (255, 255, 255), (cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2), a)

    name, scale = "Veltrana", 4.3
    x = (249 - text_width(name, scale)) / 2 - 6
    draw_text(c, name, x + 1.5, 79 + 1.5, scale, 3.6, hexrgb("06163a"), slant=0.12, alpha=0.55)
    draw_text(c, name, x, 79, scale, 3.6, (255, 255, 255), slant=0.12)
    sub, sscale = "Автоочистка", 1.9
    sx = (249 - text_width(sub, sscale, 1.1)) / 2
    draw_text(c, sub, sx, 106, sscale, 1.5, hexrgb("bfe3ff"), spacing=1.1)
    # Rule between the two lines and a green accent bar at the bottom.
    for y, _ in c.rows(89, 90):
        for x, px in c.cols(40, 210):
            a = 0.5 * math.sin(math.pi * (px - 40) / 170)
            c.blend(x, y, (255, 255, 255), a)
    for y, py in c.rows(146, 152):
        for x, px in c.cols(0, 249):
            col = mix(hexrgb("3faa48"), hexrgb("7bd24f"), px / 249)
            c.blend(x, y, col, 0.9 if 147 <= index(py) <= 150 else 0.4)
    # A dark edge: the splash has no frame of its own.
    edge = (8, 26, 60)
    for y, _ in c.rows(0, 1) + c.rows(157, 158):
        for x, _ in c.cols(0, 249):
            c.put(x, y, edge)
    for y, _ in c.rows(0, 158):
        for x, _ in c.cols(0, 1) + c.cols(248, 249):
            c.put(x, y, edge)
    return c


def busy(k=1.0):
    """32 x 32 magnifier: the scan is looking."""
    c = Canvas(32, 32, k=k)
    handle = [((19.5, 19.5), (28, 28))]
    c.shade(strokes(handle, 6.0), hexrgb("4a3220"), bounds(handle, 4))
    c.shade(strokes(handle, 3.0), hexrgb("8a6440"), bounds(handle, 3))
    c.shade(circle(12.5, 12.5, 9.0), lambda x, y: mix(hexrgb("eaf4ff"), hexrgb("a8cdf5"), clamp((x + y - 8) / 24)),
            (2, 2, 23, 23))
    c.shade(ellipse(10, 9.5, 4.5, 3.0), (255, 255, 255), (4, 5, 16, 14), 0.85)
    c.shade(ring(12.5, 12.5, 9.5, 2.6), lambda x, y: mix(hexrgb("8fa4bf"), hexrgb("3d4f66"), clamp((x + y - 6) / 28)),
            (0, 0, 26, 26))
    return c


def done(k=1.0):
    """33 x 33 green tick on a round badge: the scan has finished."""
    c = Canvas(33, 33, k=k)
    c.shade(circle(16.5, 16.5, 15.0), lambda x, y: mix(hexrgb("6fd35f"), hexrgb("1f8a2e"), clamp((y - 2) / 29)),
            (0, 0, 33, 33))
    c.shade(ring(16.5, 16.5, 15.0, 1.2), hexrgb("16641f"), (0, 0, 33, 33))
    c.shade(ellipse(16.5, 9.5, 11, 6.5), (255, 255, 255), (4, 2, 29, 17), 0.28)
    tick = [((9.0, 17.0), (14.0, 22.5)), ((14.0, 22.5), (24.5, 10.5))]
    c.shade(strokes(tick, 4.6), hexrgb("14561c"), bounds(tick, 4), 0.35)
    c.shade(strokes(tick, 3.6), (255, 255, 255), bounds(tick, 3))
    return c


def icon(size):
    """The program icon: a blue badge with a sparkle, on transparency."""
    c = Canvas(size, size, (0, 0, 0), 0.0)
    k = size / 32.0
    mid = size / 2
    c.shade(circle(mid, mid, 15.2 * k), lambda x, y: mix(hexrgb("5aa2ff"), hexrgb("1446a8"), clamp(y / size)))
    c.shade(ring(mid, mid, 15.0 * k, max(1.0, 1.1 * k)), hexrgb("0d3280"))
    if size >= 32:
        c.shade(ellipse(mid, 9.5 * k, 11 * k, 6 * k), (255, 255, 255), None, 0.30)
    c.shade(sparkle(mid + 1.0 * k, mid + 1.0 * k, 10.5 * k, 0.22), (255, 255, 255))
    if size >= 32:
        c.shade(sparkle(8.5 * k, 9.5 * k, 4.0 * k, 0.25), (255, 255, 255), None, 0.9)
        c.shade(sparkle(24 * k, 24.5 * k, 2.6 * k, 0.3), hexrgb("c9ffd0"), None, 0.9)
    return c


# The screen scales the programs meet, in per cent: each picture is drawn at
# every one of them, the 100 % one as NAME.picture and the others as
# NAME-125.picture and so on; the window layer loads the one nearest the
# screen's DPI.
SCALES = (100, 125, 150, 200)


def write_scaled(name, picture, writer=None):
    writer = writer or write_picture
    base, extension = os.path.splitext(name)
    for percent in SCALES:
        writer(name if percent == 100 else "%s-%d%s" % (base, percent, extension), picture(percent / 100.0))


def main():
    write_scaled("common/banner.picture", banner)
    write_scaled("autoclean/busy.picture", busy)
    write_scaled("autoclean/done.picture", done)
    write_scaled("common/splash.picture", splash)
    write_ico("autoclean/autoclean.ico", [icon(16), icon(32)])
    write_scaled("advisor/side.picture", side)
    write_scaled("advisor/good.picture", lambda k: mark("63d45c", "1f8a2e", "14561c", "tick", k), write_keyed_picture)
    write_scaled("advisor/bad.picture", lambda k: mark("f2675f", "c21d1d", "7d1010", "exclamation", k), write_keyed_picture)
    write_scaled("advisor/warning.picture", lambda k: mark("ffbb4d", "e67a00", "9a5200", "exclamation", k),
                 write_keyed_picture)
    write_ico("advisor/advisor.ico", [advisor_icon(n) for n in (16, 24, 32, 48)])


# The advisor ---------------------------------------------------------------

# The colour of a mark's corners, which the window layer draws as transparent;
# it is also the bottom-left pixel, as a picture's transparent colour is found.
KEY = (255, 0, 255)


def write_keyed_picture(path, canvas, key=KEY, threshold=0.1):
    """A picture whose nearly empty pixels take the key colour; the others
    are flattened onto white, the background the marks stand on."""
    for row in canvas.px:
        for p in row:
            if p[3] < threshold:
                p[0], p[1], p[2], p[3] = key[0], key[1], key[2], 1.0
    write_picture(path, canvas)


def side(k=1.0):
    """249 x 500. The welcome window shows the top 402 rows; the header
    picture covers x from 168 in the top 145 rows, and the texts start at
    x 200, so everything drawn stands on the blue band at the left."""
    c = Canvas(249, 500, k=k)
    edge = lambda y: 156 + 10 * math.sin(math.pi * y / 500)

    def background(x, y):
        e = edge(y + 0.5)
        if x + 0.5 < e:
            t = y / 499
            col = mix(hexrgb("1b4fa8"), hexrgb("2f7ae0"), t)
            return mix(col, hexrgb("14408f"), clamp((x - 60) / 200) * 0.6)
        return mix((255, 255, 255), hexrgb("edf3fc"), clamp((x - e) / 12) * (1 - clamp((x - e - 12) / 80)))

    c.fill(background)
    # The band's edge: soft on the blue side, a thin light ribbon on the white.
    for y, py in c.rows(0, 500):
        e = edge(py + 0.5)
        for x, px in c.cols(int(e) - 3, int(e) + 8):
            d = px + 0.5 - e
            if -3 <= d < 0.5:
                c.blend(x, y, hexrgb("6aa3ee"), clamp(0.5 - abs(d + 1.2) / 2.4) * 1.2)
            elif 3.5 <= d < 6.5:
                c.blend(x, y, hexrgb("9cc0ee"), 0.55 * (1 - abs(d - 5) / 1.5))
    # Gloss and rings, as on the splash.
    c.shade(ellipse(40, -30, 170, 120), (255, 255, 255), (0, 0, 160, 90), 0.10)
    for cx, cy, r, a in ((116, 204, 32, 0.10), (20, 350, 52, 0.08), (120, 430, 26, 0.10)):
        c.shade(ring(cx, cy, r, 1.5), (255, 255, 255), (cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3), a * 2)

    # The suite's emblem: the badge of the program icons, on a white halo.
    ex, ey = 78, 66
    c.shade(circle(ex, ey, 36), (255, 255, 255), (ex - 38, ey - 38, ex + 38, ey + 38), 0.16)
    c.shade(circle(ex, ey, 29), lambda x, y: mix(hexrgb("6cb0ff"), hexrgb("1446a8"), clamp((y - ey + 29) / 58)),
            (ex - 31, ey - 31, ex + 31, ey + 31))
    c.shade(ring(ex, ey, 29, 2.2), (255, 255, 255), (ex - 32, ey - 32, ex + 32, ey + 32), 0.9)
    c.shade(ellipse(ex, ey - 14, 20, 11), (255, 255, 255), (ex - 22, ey - 27, ex + 22, ey), 0.25)
    c.shade(sparkle(ex + 2, ey + 2, 20, 0.22), (255, 255, 255), (ex - 20, ey - 20, ex + 24, ey + 24))
    c.shade(sparkle(ex - 14, ey - 12, 6.5, 0.26), (255, 255, 255), (ex - 22, ey - 20, ex - 6, ey - 4), 0.9)

    name, scale = "Veltrana", 2.7
    x = (156 - text_width(name, scale)) / 2
    draw_text(c, name, x + 1.2, 138 + 1.2, scale, 2.4, hexrgb("06163a"), slant=0.12, alpha=0.45)
    draw_text(c, name, x, 138, scale, 2.4, (255, 255, 255), slant=0.12)
    sub, sscale = "Советник", 1.7
    sx = (156 - text_width(sub, sscale, 1.1)) / 2
    draw_text(c, sub, sx, 160, sscale, 1.35, hexrgb("cfe6ff"), spacing=1.1)
    for y, _ in c.rows(147, 148):
        for x, px in c.cols(30, 126):
            c.blend(x, y, (255, 255, 255), 0.45 * math.sin(math.pi * (px - 30) / 96))

    # A smiling face: the advisor is friendly.
    fx, fy, fr = 78, 262, 44
    c.shade(circle(fx + 2, fy + 4, fr + 1), hexrgb("06163a"), (fx - fr - 4, fy - fr - 2, fx + fr + 6, fy + fr + 8), 0.25)
    c.shade(circle(fx, fy, fr), lambda x, y: mix((255, 255, 255), hexrgb("cfe2fa"), clamp((x - fx + y - fy + fr) / (3 * fr))),
            (fx - fr - 2, fy - fr - 2, fx + fr + 2, fy + fr + 2))
    c.shade(ring(fx, fy, fr, 1.6), hexrgb("9cc0ee"), (fx - fr - 3, fy - fr - 3, fx + fr + 3, fy + fr + 3), 0.9)
    c.shade(ellipse(fx - 6, fy - 26, 22, 10), (255, 255, 255), (fx - 30, fy - 38, fx + 18, fy - 14), 0.7)
    for dx in (-15, 15):
        c.shade(ellipse(fx + dx, fy - 10, 5.2, 7.5), hexrgb("143f8c"), (fx + dx - 7, fy - 19, fx + dx + 7, fy - 1))
        c.shade(circle(fx + dx + 1.6, fy - 13, 1.8), (255, 255, 255), (fx + dx - 2, fy - 17, fx + dx + 5, fy - 9))
        c.shade(ellipse(fx + dx * 1.6, fy + 8, 7, 4), hexrgb("8fb8ef"), (fx + dx * 1.6 - 9, fy + 3, fx + dx * 1.6 + 9, fy + 13), 0.45)
    smile = list(zip(arc(fx, fy + 2, 24, 205, 335, 20), arc(fx, fy + 2, 24, 205, 335, 20)[1:]))
    smile = [((a[0], 2 * (fy + 2) - a[1]), (b[0], 2 * (fy + 2) - b[1])) for a, b in smile]
    c.shade(strokes(smile, 4.2), hexrgb("143f8c"), bounds(smile, 4))

    # Sparkles about the face and a green accent low on the band, as on the splash.
    for cx, cy, r, a in ((132, 214, 9, 0.95), (24, 222, 5, 0.8), (128, 312, 4.5, 0.75)):
        c.shade(sparkle(cx, cy, r), (255, 255, 255), (cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2), a)
    for y, py in c.rows(356, 361):
        for x, px in c.cols(0, int(edge(index(py))) - 2):
            col = mix(hexrgb("3faa48"), hexrgb("7bd24f"), px / 150)
            c.blend(x, y, col, 0.9 if 357 <= index(py) <= 359 else 0.4)
    return c


def mark(top, bottom, rim, symbol, k=1.0):
    """24 x 24: a disc with a white symbol; the corners stay empty."""
    c = Canvas(24, 24, (0, 0, 0), 0.0, k)
    c.shade(circle(12, 12, 11.2), lambda x, y: mix(hexrgb(top), hexrgb(bottom), clamp((y - 1) / 22)))
    c.shade(ring(12, 12, 10.7, 1.0), hexrgb(rim), None, 0.75)
    c.shade(ellipse(12, 7.2, 7.2, 4.2), (255, 255, 255), (3, 2, 21, 12), 0.28)
    if symbol == "tick":
        tick = [((6.9, 12.4), (10.3, 15.9)), ((10.3, 15.9), (17.2, 8.3))]
        c.shade(strokes(tick, 3.4), hexrgb(rim), bounds(tick, 3), 0.30)
        c.shade(strokes(tick, 2.6), (255, 255, 255), bounds(tick, 3))
    else:
        bar = polygon([(10.4, 5.2), (13.6, 5.2), (12.8, 14.0), (11.2, 14.0)])
        c.shade(bar, (255, 255, 255), (9, 4, 15, 15))
        c.shade(circle(12, 17.6, 1.75), (255, 255, 255), (9, 15, 15, 20))
    return c


def advisor_icon(size):
    """The advisor's icon: the suite's blue badge with a white tick."""
    c = Canvas(size, size, (0, 0, 0), 0.0)
    k = size / 32.0
    mid = size / 2
    c.shade(circle(mid, mid, 15.2 * k), lambda x, y: mix(hexrgb("5aa2ff"), hexrgb("1446a8"), clamp(y / size)))
    c.shade(ring(mid, mid, 15.0 * k, max(1.0, 1.1 * k)), hexrgb("0d3280"))
    if size >= 24:
        c.shade(ellipse(mid, 9.5 * k, 11 * k, 6 * k), (255, 255, 255), None, 0.30)
    tick = [((9.0 * k, 16.8 * k), (13.8 * k, 21.6 * k)), ((13.8 * k, 21.6 * k), (23.2 * k, 11.0 * k))]
    c.shade(strokes(tick, max(2.2, 4.4 * k)), hexrgb("0d3280"), None, 0.35)
    c.shade(strokes(tick, max(1.8, 3.4 * k)), (255, 255, 255))
    if size >= 32:
        c.shade(sparkle(9.0 * k, 9.0 * k, 3.8 * k, 0.25), (255, 255, 255), None, 0.9)
    return c


if __name__ == "__main__":
    main()
