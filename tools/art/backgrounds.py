#!/usr/bin/env python3
"""Writes the SVG of the six battle backgrounds (1080 x 1920) into OUT/Background/.

world_1 forest, world_2 lake, world_3 sands, world_4 hell mountain, boss_1 the warlock's
arena, boss_2 the final arena. Every random choice comes from a generator seeded per picture,
so the pictures are the same on every run. The middle band of each picture (where the
fighters stand, about y 600 to 1400) is kept calm and mid-toned so tinted monsters and white
damage numbers read on it.
"""
import math
import os
import random
import sys

W, H = 1080, 1920


class Svg:
    def __init__(self):
        self.defs = []
        self.body = []
        self.ids = 0

    def gid(self, prefix):
        self.ids += 1
        return "%s%d" % (prefix, self.ids)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=None):
        i = self.gid("lg")
        units = ""
        if user:
            x1, y1, x2, y2 = user
            units = ' gradientUnits="userSpaceOnUse"'
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in stops)
        self.defs.append('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g"%s>%s</linearGradient>'
                         % (i, x1, y1, x2, y2, units, s))
        return "url(#%s)" % i

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        i = self.gid("rg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % (o, c, a)
                    for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g"%s>%s</radialGradient>'
                         % (i, cx, cy, r, units, s))
        return "url(#%s)" % i

    def blur(self, sd):
        i = self.gid("bl")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%g"/></filter>' % (i, sd))
        return "url(#%s)" % i

    def add(self, s):
        self.body.append(s)

    def rect(self, fill, x=0, y=0, w=W, h=H, extra=""):
        self.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill, extra))

    def path(self, d, fill, extra=""):
        self.add('<path d="%s" fill="%s" %s/>' % (d, fill, extra))

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<defs>%s</defs>\n%s\n</svg>\n' % (W, H, W, H, "\n".join(self.defs), "\n".join(self.body)))


def ridge(rng, base, amp, waves, step=20, x0=-20, x1=W + 20):
    """Points of a wavy horizon line: a few sines of random phase."""
    params = [(rng.uniform(0.6, 1.0) * amp / (k + 1), rng.uniform(1.5, 4.5) * (k + 1), rng.uniform(0, 6.3))
              for k in range(waves)]
    pts = []
    x = x0
    while x <= x1:
        y = base + sum(a * math.sin(f * x / W * math.pi + p) for a, f, p in params)
        pts.append((x, y))
        x += step
    return pts


def fill_below(pts, bottom=H + 10):
    d = "M%.1f %.1f " % (pts[0][0], bottom)
    d += " ".join("L%.1f %.1f" % p for p in pts)
    d += " L%.1f %.1f Z" % (pts[-1][0], bottom)
    return d


def smooth_below(pts, bottom=H + 10):
    """Same as fill_below with quadratic smoothing between the points."""
    d = "M%.1f %.1f L%.1f %.1f " % (pts[0][0], bottom, pts[0][0], pts[0][1])
    for a, b in zip(pts, pts[1:]):
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        d += "Q%.1f %.1f %.1f %.1f " % (a[0], a[1], mx, my)
    d += "L%.1f %.1f L%.1f %.1f Z" % (pts[-1][0], pts[-1][1], pts[-1][0], bottom)
    return d


def round_tree(s, x, y, r, leaf, shade, trunk):
    s.add('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>' % (x - r * 0.12, y - r * 0.2, r * 0.24, r * 1.1, trunk))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y - r * 0.6, r, leaf))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x + r * 0.25, y - r * 0.4, r * 0.7, shade))
    s.add('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" fill-opacity="0.14"/>' % (x - r * 0.35, y - r * 0.95, r * 0.3, "#ffffff"))


def bush(s, rng, x, y, r, dark, mid, light):
    """A leafy cluster: overlapping discs in three greens, lit from the upper left."""
    blobs = [(x + rng.uniform(-0.6, 0.6) * r, y + rng.uniform(-0.5, 0.5) * r, r * rng.uniform(0.45, 0.7)) for _ in range(7)]
    for bx, by, br in blobs:
        s.add('<circle cx="%.0f" cy="%.0f" r="%.0f" fill="%s"/>' % (bx, by, br, dark))
    for bx, by, br in blobs:
        s.add('<circle cx="%.0f" cy="%.0f" r="%.0f" fill="%s"/>' % (bx - br * 0.12, by - br * 0.14, br * 0.82, mid))
    for bx, by, br in blobs[:4]:
        s.add('<circle cx="%.0f" cy="%.0f" r="%.0f" fill="%s" fill-opacity="0.55"/>' % (bx - br * 0.3, by - br * 0.35, br * 0.38, light))


def pine(s, x, y, h, color, light):
    w = h * 0.42
    d = "M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (x, y - h, x - w, y, x + w, y)
    s.path(d, color)
    d2 = "M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (x, y - h, x - w * 0.15, y, x - w * 0.75, y)
    s.path(d2, light, 'fill-opacity="0.35"')


def forest():
    rng = random.Random(101)
    s = Svg()
    s.rect(s.linear([(0, "#8fd3ff", 1), (0.35, "#cdefff", 1), (0.5, "#eefbe6", 1)]))
    s.add('<circle cx="820" cy="250" r="260" fill="%s"/>' % s.radial([(0, "#fffbe0", 0.95), (0.3, "#fff6c8", 0.6), (1, "#fff6c8", 0)]))
    for i in range(6):  # soft clouds
        cx, cy = rng.uniform(-50, W + 50), rng.uniform(120, 520)
        blur = s.blur(18)
        for k in range(4):
            s.add('<ellipse cx="%.0f" cy="%.0f" rx="%.0f" ry="%.0f" fill="#ffffff" fill-opacity="0.7" filter="%s"/>'
                  % (cx + k * 55 - 80, cy + rng.uniform(-20, 20), rng.uniform(60, 110), rng.uniform(30, 45), blur))
    s.path(smooth_below(ridge(rng, 760, 60, 3)), "#a9d9b2")
    for i in range(26):
        pine(s, rng.uniform(-40, W + 40), 800 + rng.uniform(-20, 20), rng.uniform(90, 150), "#86c496", "#ffffff")
    s.path(smooth_below(ridge(rng, 860, 40, 3)), "#7cc08a")
    for i in range(18):
        round_tree(s, rng.uniform(-40, W + 40), 900 + rng.uniform(-20, 20), rng.uniform(55, 80), "#5fae70", "#4f9c61", "#6e5a3e")
    # meadow
    s.path(smooth_below(ridge(rng, 930, 18, 2)), s.linear([(0, "#a7dc7c", 1), (1, "#5da24a", 1)]))
    # path to the horizon
    s.path("M470 930 C520 1050 380 1200 420 1380 C450 1560 300 1760 260 1930 L820 1930 C760 1760 640 1560 640 1380 C640 1200 560 1050 530 930 Z",
           s.linear([(0, "#efe2b4", 1), (1, "#d6bd82", 1)]))
    for i in range(140):  # grass tufts and flowers in the foreground
        x, y = rng.uniform(0, W), rng.uniform(1000, H)
        if 330 < x < 760 and y > 1100:
            continue
        k = (y - 900) / 1000
        s.path("M%.0f %.0f q%.0f %.0f %.0f %.0f q%.0f %.0f %.0f %.0f z" % (x, y, 6 * k, -40 * k, 14 * k, -46 * k, -4 * k, 30 * k, 10 * k, 46 * k),
               "#3f8a3a", 'fill-opacity="0.7"')
        if rng.random() < 0.3:
            s.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="%s"/>' % (x + 8, y - 40 * k, 6 * k + 2, rng.choice(["#fff6a8", "#ffd0e6", "#ffffff"])))
    # framing trees on both sides: a trunk, then a leafy crown
    for x, y, r in ((30, 1560, 230), (1050, 1450, 210), (-10, 1930, 260), (1100, 1900, 250)):
        s.add('<rect x="%.0f" y="%.0f" width="%.0f" height="%.0f" fill="#5b4630"/>' % (x - r * 0.12, y - r * 0.2, r * 0.24, H))
        bush(s, rng, x, y - r * 0.5, r, "#235f36", "#2f7a45", "#4f9c61")
    # god rays, fading out toward the ground
    ray = s.linear([(0, "#ffffff", 0.10), (1, "#ffffff", 0)])
    for i in range(5):
        x = 560 + i * 120
        s.path("M%.0f -10 L%.0f -10 L%.0f 1300 L%.0f 1300 Z" % (x, x + 60, x - 200, x - 380), ray)
    return s


def lake():
    rng = random.Random(202)
    s = Svg()
    s.rect(s.linear([(0, "#7fb8f0", 1), (0.3, "#bcdcff", 1), (0.45, "#ffe7d1", 1)]))
    s.add('<circle cx="300" cy="480" r="240" fill="%s"/>' % s.radial([(0, "#fff9ea", 0.9), (1, "#fff9ea", 0)]))
    far = ridge(rng, 700, 130, 4, step=40)
    s.path(fill_below(far), "#8ea7d1")
    # snow on the peaks: everything of the ridge above a ragged snow line
    clip = s.gid("clip")
    s.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (clip, fill_below(far)))
    line = min(y for _, y in far) + 110
    d = "M-20 0 L1100 0 L1100 %.0f " % line
    x = 1100
    while x > -20:
        x -= 30
        d += "L%.0f %.0f " % (x, line + rng.uniform(-18, 18) + (14 if (x // 30) % 2 else -10))
    d += "Z"
    s.add('<path d="%s" fill="#f4f8ff" clip-path="url(#%s)"/>' % (d, clip))
    s.path(smooth_below(ridge(rng, 820, 50, 3)), "#6f8fbf")
    s.path(smooth_below(ridge(rng, 880, 25, 3)), "#4f7f8f")
    # the lake
    s.rect(s.linear([(0, "#9fd0f2", 1), (0.5, "#5a9bd4", 1), (1, "#2f6bb0", 1)]), 0, 900, W, 700)
    # mirrored far ridge
    mirrored = [(x, 900 + (900 - y) * 0.6) for x, y in far]
    s.path("M-20 900 " + " ".join("L%.1f %.1f" % p for p in mirrored) + " L1100 900 Z", "#8ea7d1", 'fill-opacity="0.35"')
    for i in range(70):  # shimmer
        y = rng.uniform(920, 1580)
        x = rng.uniform(-40, W)
        w = rng.uniform(40, 160) * (0.5 + (y - 900) / 700)
        s.rect("#ffffff", x, y, w, rng.uniform(2, 5), 'fill-opacity="%.2f" rx="2"' % rng.uniform(0.15, 0.45))
    for i in range(9):  # lily pads
        x, y = rng.uniform(40, W - 40), rng.uniform(1250, 1560)
        r = 20 + (y - 1200) / 8
        s.add('<ellipse cx="%.0f" cy="%.0f" rx="%.0f" ry="%.0f" fill="#4f9a58"/>' % (x, y, r, r * 0.35))
        if rng.random() < 0.5:
            s.add('<circle cx="%.0f" cy="%.0f" r="%.0f" fill="#ffd6ea"/>' % (x + r * 0.3, y - r * 0.2, r * 0.25))
    # the near shore
    shore = ridge(rng, 1620, 30, 3)
    s.path(smooth_below(shore), s.linear([(0, "#b9d98a", 1), (1, "#6fa650", 1)]))
    s.path(smooth_below([(x, y + 40) for x, y in shore]), "#5d9444", 'fill-opacity="0.6"')
    for i in range(90):  # reeds
        x = rng.uniform(-20, W + 20)
        if 300 < x < 780 and rng.random() < 0.8:
            continue
        y = rng.uniform(1600, H)
        h = rng.uniform(120, 260)
        bend = rng.uniform(-30, 30)
        s.add('<path d="M%.0f %.0f q%.0f %.0f %.0f %.0f" stroke="#2f6b3a" stroke-width="%.0f" fill="none" stroke-linecap="round"/>'
              % (x, y, bend, -h / 2, bend * 1.5, -h, rng.uniform(5, 9)))
        if rng.random() < 0.3:
            s.add('<ellipse cx="%.0f" cy="%.0f" rx="8" ry="22" fill="#7a4f2f"/>' % (x + bend * 1.5, y - h))
    return s


def sands():
    rng = random.Random(303)
    s = Svg()
    s.rect(s.linear([(0, "#ffcf8a", 1), (0.3, "#ffe4b0", 1), (0.45, "#fff3d8", 1)]))
    s.add('<circle cx="760" cy="420" r="150" fill="#fff8e0"/>')
    s.add('<circle cx="760" cy="420" r="320" fill="%s"/>' % s.radial([(0, "#fffbe8", 0.8), (1, "#fffbe8", 0)]))
    # mesas far away
    for x0, w, h in ((60, 220, 110), (300, 140, 70), (820, 260, 130)):
        s.path("M%d 800 L%d %d L%d %d L%d 800 Z" % (x0, x0 + 30, 800 - h, x0 + w - 30, 800 - h, x0 + w), "#e5a877")
        s.path("M%d %d L%d %d L%d %d L%d %d Z" % (x0 + 30, 800 - h, x0 + w - 30, 800 - h, x0 + w - 24, 800 - h + 16, x0 + 36, 800 - h + 16), "#f3c296")
    layers = [(800, 30, "#f5cf8f", "#f9dca8"), (900, 45, "#efbd75", "#f6cd8e"),
              (1080, 60, "#e6a75c", "#efbb74"), (1350, 80, "#d98f45", "#e6a75c"), (1650, 90, "#c97a35", "#d98f45")]
    for base, amp, col, light in layers:
        pts = ridge(rng, base, amp, 3)
        s.path(smooth_below(pts), s.linear([(0, light, 1), (0.25, col, 1), (1, col, 1)]))
        # ripples
        for i in range(int(amp / 3)):
            x = rng.uniform(0, W)
            y = base + rng.uniform(amp * 0.8, amp * 2.5)
            w = rng.uniform(60, 180) * base / 1000
            s.add('<path d="M%.0f %.0f q%.0f %.0f %.0f 0" stroke="#a8622a" stroke-opacity="0.25" stroke-width="4" fill="none"/>'
                  % (x, y, w / 2, -10, w))
    for x, y, h in ((140, 1560, 240), (960, 1780, 300), (860, 1180, 120)):  # cacti
        w = h * 0.16
        col = "#5f9a55"
        s.add('<rect x="%.0f" y="%.0f" width="%.0f" height="%.0f" rx="%.0f" fill="%s"/>' % (x - w / 2, y - h, w, h, w / 2, col))
        s.add('<path d="M%.0f %.0f h-%.0f v-%.0f" stroke="%s" stroke-width="%.0f" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
              % (x, y - h * 0.45, w * 1.4, h * 0.3, col, w * 0.8))
        s.add('<path d="M%.0f %.0f h%.0f v-%.0f" stroke="%s" stroke-width="%.0f" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
              % (x, y - h * 0.6, w * 1.3, h * 0.22, col, w * 0.8))
        s.add('<rect x="%.0f" y="%.0f" width="%.0f" height="%.0f" rx="%.0f" fill="#ffffff" fill-opacity="0.18"/>' % (x - w / 2 + 4, y - h + 6, w * 0.25, h - 12, w * 0.12))
    for i in range(12):  # pebbles
        x, y = rng.uniform(0, W), rng.uniform(1400, H)
        s.add('<ellipse cx="%.0f" cy="%.0f" rx="%.0f" ry="%.0f" fill="#9a5b2a" fill-opacity="0.5"/>' % (x, y, rng.uniform(8, 22), rng.uniform(5, 10)))
    return s


def hell_mountain():
    rng = random.Random(404)
    s = Svg()
    s.rect(s.linear([(0, "#1a0610", 1), (0.3, "#4a0f1a", 1), (0.48, "#a8321a", 1)]))
    for i in range(8):  # ash clouds
        blur = s.blur(26)
        s.add('<ellipse cx="%.0f" cy="%.0f" rx="%.0f" ry="%.0f" fill="#2a0a12" fill-opacity="0.6" filter="%s"/>'
              % (rng.uniform(0, W), rng.uniform(80, 520), rng.uniform(150, 300), rng.uniform(40, 80), blur))
    # volcano
    s.add('<ellipse cx="560" cy="330" rx="260" ry="140" fill="%s"/>' % s.radial([(0, "#ff9a3a", 0.7), (1, "#ff5a1a", 0)]))
    s.path("M-40 980 L300 520 C360 440 420 380 470 360 L650 360 C700 380 760 440 820 520 L1120 980 Z", "#3b1418")
    s.path("M470 360 L650 360 L630 385 L490 385 Z", "#ffb347")
    for d in ("M540 380 C520 480 560 560 500 680 C470 740 480 820 430 980",
              "M600 380 C620 470 600 560 660 660 C700 730 690 840 740 980",
              "M520 380 C480 440 420 520 360 640"):
        s.add('<path d="%s" stroke="#ff6a1a" stroke-width="26" fill="none" stroke-linecap="round" filter="%s"/>' % (d, s.blur(8)))
        s.add('<path d="%s" stroke="#ffd04a" stroke-width="9" fill="none" stroke-linecap="round"/>' % d)
    s.path("M-40 980 L300 520 L360 600 L240 980 Z", "#4d1b1e", 'fill-opacity="0.8"')
    s.path(smooth_below(ridge(rng, 1000, 40, 3)), "#2c0f14")
    # cracked ground with lava seams
    s.path(smooth_below(ridge(rng, 1080, 30, 3)), s.linear([(0, "#3a1517", 1), (1, "#1e0a0d", 1)]))
    for i in range(9):  # glowing seams in the rock
        x, y = rng.uniform(0, W), rng.uniform(1150, H - 60)
        d = "M%.0f %.0f" % (x, y)
        for k in range(3):
            dx, dy = rng.uniform(60, 140) * rng.choice((-1, 1)), rng.uniform(10, 40)
            d += " q%.0f %.0f %.0f %.0f" % (dx * 0.5, dy * 1.8, dx, dy)
        s.add('<path d="%s" stroke="#ff5a1a" stroke-opacity="0.55" stroke-width="12" fill="none" stroke-linecap="round" filter="%s"/>' % (d, s.blur(6)))
        s.add('<path d="%s" stroke="#ffb347" stroke-opacity="0.9" stroke-width="3" fill="none" stroke-linecap="round"/>' % d)
    # jagged crags, rim-lit by the lava glow from the left
    for x, y, w, h in ((60, 1520, 300, 330), (880, 1440, 260, 380), (330, 1930, 380, 280), (1010, 1930, 320, 330)):
        n = 7
        top = [(x - w / 2 + w * k / (n - 1), y - h * (0.35 + 0.65 * math.sin(math.pi * k / (n - 1))) * rng.uniform(0.75, 1.0)) for k in range(n)]
        d = "M%.0f %.0f " % (x - w / 2, y) + " ".join("L%.0f %.0f" % p for p in top) + " L%.0f %.0f Z" % (x + w / 2, y)
        s.path(d, s.linear([(0, "#2a0e12", 1), (1, "#120508", 1)]))
        rim = "M%.0f %.0f " % top[0] + " ".join("L%.0f %.0f" % p for p in top[1:n // 2 + 1])
        s.add('<path d="%s" fill="none" stroke="#ff7a2a" stroke-opacity="0.55" stroke-width="6" stroke-linejoin="round"/>' % rim)
        s.add('<path d="M%.0f %.0f L%.0f %.0f" stroke="#000000" stroke-opacity="0.35" stroke-width="5"/>' % (top[n // 2] + (x + w * 0.1, y)))
    for i in range(90):  # embers
        x, y = rng.uniform(0, W), rng.uniform(300, H)
        s.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="%s" fill-opacity="%.2f"/>'
              % (x, y, rng.uniform(2, 6), rng.choice(["#ffb347", "#ff7a2a", "#ffe08a"]), rng.uniform(0.4, 0.9)))
    return s


def magic_circle(s, cx, cy, rx, ry, color, rng, rings=3):
    for k in range(rings):
        f = 1 - k * 0.22
        s.add('<ellipse cx="%d" cy="%d" rx="%.0f" ry="%.0f" fill="none" stroke="%s" stroke-width="%d" stroke-opacity="0.85"/>'
              % (cx, cy, rx * f, ry * f, color, 8 - 2 * k))
    # the five elements at the corners of a pentagon, joined along both cycles
    n = 5
    pts = [(cx + rx * 0.78 * math.cos(2 * math.pi * i / n - math.pi / 2), cy + ry * 0.78 * math.sin(2 * math.pi * i / n - math.pi / 2)) for i in range(n)]
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        s.add('<line x1="%.0f" y1="%.0f" x2="%.0f" y2="%.0f" stroke="%s" stroke-width="5" stroke-opacity="0.8"/>' % (a + b + (color,)))
        c = pts[(i + 2) % n]
        s.add('<line x1="%.0f" y1="%.0f" x2="%.0f" y2="%.0f" stroke="%s" stroke-width="2.5" stroke-opacity="0.45"/>' % (a + c + (color,)))
    # Wood, Fire, Earth, Metal, Water clockwise from the top, in their element colours
    for (x, y), element in zip(pts, ("#00ff80", "#ff8000", "#b3b300", "#ccccb3", "#b380ff")):
        s.add('<ellipse cx="%.0f" cy="%.0f" rx="%.0f" ry="%.0f" fill="%s" fill-opacity="0.45" stroke="%s" stroke-width="4"/>'
              % (x, y, rx * 0.1, ry * 0.1, element, element))
    for i in range(24):  # rune ticks on the outer ring
        a = 2 * math.pi * i / 24
        x, y = cx + rx * 0.89 * math.cos(a), cy + ry * 0.89 * math.sin(a)
        s.add('<rect x="%.0f" y="%.0f" width="14" height="%.0f" fill="%s" fill-opacity="0.8" transform="rotate(%.0f %.0f %.0f)"/>'
              % (x - 7, y - 5, 10 * ry / rx + 4, color, math.degrees(a), x, y))


def boss_arena():
    rng = random.Random(505)
    s = Svg()
    s.rect(s.linear([(0, "#120a2e", 1), (0.35, "#3a1f66", 1), (0.5, "#7a4a9a", 1)]))
    for i in range(120):  # stars
        s.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#ffffff" fill-opacity="%.2f"/>' % (rng.uniform(0, W), rng.uniform(0, 700), rng.uniform(1, 3.2), rng.uniform(0.3, 0.9)))
    # a crescent moon: the outer arc of one disc, back along the inner arc of another
    s.add('<circle cx="540" cy="360" r="230" fill="%s"/>' % s.radial([(0, "#e9dcff", 0.35), (1, "#e9dcff", 0)]))
    s.path("M540 190 A170 170 0 1 0 672 467 A150 150 0 1 1 540 190 Z", "#ece2ff")
    s.path(smooth_below(ridge(rng, 900, 60, 3)), "#2a1848")
    s.path(smooth_below(ridge(rng, 820, 90, 4)), "#24143f", 'fill-opacity="0.8"')  # far crags behind the arena
    # pillars on both sides
    for x, top in ((90, 640), (990, 640), (250, 820), (830, 820)):
        w = 110 if top == 640 else 80
        s.rect(s.linear([(0, "#6b5a8a", 1), (1, "#2e2448", 1)], 0, 0, 1, 0), x - w / 2, top, w, 1400)
        s.rect("#8a78aa", x - w / 2 - 14, top - 30, w + 28, 36, 'rx="6"')
    # arena floor
    s.rect(s.linear([(0, "#3d2d5c", 1), (1, "#1a1230", 1)]), 0, 980, W, 940)
    s.add('<ellipse cx="540" cy="1280" rx="600" ry="300" fill="#4a3870"/>')
    s.add('<ellipse cx="540" cy="1280" rx="560" ry="270" fill="%s"/>' % s.radial([(0, "#6a52a0", 1), (1, "#3e2d62", 1)]))
    magic_circle(s, 540, 1280, 480, 230, "#d6b8ff", rng)
    s.add('<ellipse cx="540" cy="1280" rx="480" ry="230" fill="%s"/>' % s.radial([(0, "#e6d2ff", 0.35), (1, "#e6d2ff", 0)]))
    for i in range(40):  # motes rising from the circle
        x = 540 + rng.uniform(-460, 460)
        y = 1280 - rng.uniform(0, 600)
        s.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="#e6d2ff" fill-opacity="%.2f"/>' % (x, y, rng.uniform(2, 6), rng.uniform(0.3, 0.8)))
    return s


def final_arena():
    rng = random.Random(606)
    s = Svg()
    s.rect(s.linear([(0, "#050207", 1), (0.3, "#2a0614", 1), (0.5, "#6a0f1a", 1)]))
    # the great sigil in the sky
    s.add('<circle cx="540" cy="430" r="330" fill="%s"/>' % s.radial([(0, "#ff4a4a", 0.35), (1, "#ff4a4a", 0)]))
    magic_circle(s, 540, 430, 300, 300, "#ff8a6a", rng, rings=3)
    for i in range(7):  # spires of obsidian
        x = rng.uniform(-40, W + 40)
        h = rng.uniform(300, 560)
        w = rng.uniform(70, 140)
        s.path("M%.0f 1000 L%.0f %.0f L%.0f %.0f L%.0f 1000 Z" % (x - w / 2, x - w / 6, 1000 - h, x + w / 8, 1000 - h * 0.9, x + w / 2), "#12060a")
    # lava sea
    s.rect(s.linear([(0, "#ff7a1a", 1), (0.4, "#c9300f", 1), (1, "#5a0a08", 1)]), 0, 1000, W, 920)
    for i in range(60):
        y = rng.uniform(1010, H)
        s.rect("#ffd36a", rng.uniform(-40, W), y, rng.uniform(40, 200), rng.uniform(3, 7), 'fill-opacity="%.2f" rx="3"' % rng.uniform(0.2, 0.6))
    # obsidian platform
    s.add('<ellipse cx="540" cy="1340" rx="560" ry="250" fill="#0c0508"/>')
    s.add('<ellipse cx="540" cy="1320" rx="540" ry="235" fill="%s"/>' % s.radial([(0, "#3a1a22", 1), (1, "#1a0a10", 1)]))
    magic_circle(s, 540, 1320, 460, 200, "#ff6a4a", rng)
    s.add('<ellipse cx="540" cy="1320" rx="460" ry="200" fill="%s"/>' % s.radial([(0, "#ff8a6a", 0.3), (1, "#ff8a6a", 0)]))
    for i in range(70):  # embers
        s.add('<circle cx="%.0f" cy="%.0f" r="%.1f" fill="%s" fill-opacity="%.2f"/>'
              % (rng.uniform(0, W), rng.uniform(0, H), rng.uniform(1.5, 5), rng.choice(["#ffb347", "#ff6a3a", "#ffe08a"]), rng.uniform(0.3, 0.9)))
    return s


def main():
    out = os.path.join(sys.argv[1], "Background")
    os.makedirs(out, exist_ok=True)
    for name, make in (("world_1", forest), ("world_2", lake), ("world_3", sands),
                       ("world_4", hell_mountain), ("boss_1", boss_arena), ("boss_2", final_arena)):
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(make().text())


if __name__ == "__main__":
    main()
