#!/usr/bin/env python3
"""Writes the SVG of the UI kit into OUT/UI/, each slicing sprite with its .sprite.json.

Palette (see docs/ART.md): ink #1b2233 for outlines, night #232b45 for dark panels, parchment
#f7f3ea for light panels, gold #f2c230 for accents. Sprites meant to be tinted by an Image
colour (Panel, Button, SliderFill) are drawn in light neutral greys, so the tint decides
their hue. Borders are [left, bottom, right, top] in pixels; every corner lies inside them.
"""
import json
import os
import sys

INK = "#1b2233"
NIGHT = "#232b45"
NIGHT_LIGHT = "#34406a"
PARCHMENT = "#f7f3ea"
GOLD = "#f2c230"
GOLD_LIGHT = "#fff1a8"
GOLD_DARK = "#b07d0c"


def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, body))


def grad(i, stops, vertical=True):
    s = "".join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' % st for st in stops)
    return '<linearGradient id="%s" x1="0" y1="0" x2="%d" y2="%d">%s</linearGradient>' % (
        i, 0 if vertical else 1, 1 if vertical else 0, s)


def sprites():
    out = {}
    # Light panel, tinted by its Image colour (battle panels take the camp colour).
    out["Panel"] = (svg(96, 96,
        '<rect x="3" y="3" width="90" height="90" rx="22" fill="url(#f)" stroke="%s" stroke-width="5"/>'
        '<rect x="9" y="9" width="78" height="78" rx="17" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.9"/>' % INK,
        grad("f", [(0, "#ffffff", 1), (1, "#dedede", 1)])), [32, 32, 32, 32])
    # Dark panel for screens and lists, with a thin gold line.
    out["PanelDark"] = (svg(96, 96,
        '<rect x="2" y="2" width="92" height="92" rx="22" fill="url(#f)" fill-opacity="0.94" stroke="%s" stroke-width="4"/>'
        '<rect x="8" y="8" width="80" height="80" rx="17" fill="none" stroke="%s" stroke-width="2.5"/>' % (INK, GOLD),
        grad("f", [(0, NIGHT_LIGHT, 1), (1, NIGHT, 1)])), [32, 32, 32, 32])
    # Dialog window: parchment, ink edge, gold inner line and corner studs.
    studs = "".join('<circle cx="%d" cy="%d" r="5" fill="%s" stroke="%s" stroke-width="2"/>' % (x, y, GOLD, GOLD_DARK)
                    for x, y in ((20, 20), (108, 20), (20, 108), (108, 108)))
    out["Dialog"] = (svg(128, 128,
        '<rect x="4" y="4" width="120" height="120" rx="26" fill="url(#f)" stroke="%s" stroke-width="6"/>'
        '<rect x="12" y="12" width="104" height="104" rx="19" fill="none" stroke="%s" stroke-width="3"/>%s' % (INK, GOLD_DARK, studs),
        grad("f", [(0, "#fffdf7", 1), (1, "#efe6d2", 1)])), [44, 44, 44, 44])
    # Buttons: a raised pill with a darker lower lip.
    def button(fill_stops, lip, gloss):
        return svg(128, 96,
            '<rect x="4" y="10" width="120" height="82" rx="30" fill="%s" stroke="%s" stroke-width="5"/>'
            '<rect x="4" y="4" width="120" height="78" rx="30" fill="url(#f)" stroke="%s" stroke-width="5"/>'
            '<rect x="16" y="12" width="96" height="22" rx="11" fill="#ffffff" fill-opacity="%g"/>' % (lip, INK, INK, gloss),
            grad("f", fill_stops))
    out["Button"] = (button([(0, "#ffffff", 1), (1, "#d9d9d9", 1)], "#9a9a9a", 0.7), [40, 40, 40, 40])
    out["ButtonGold"] = (button([(0, GOLD_LIGHT, 1), (0.5, GOLD, 1), (1, "#d99a12", 1)], GOLD_DARK, 0.5), [40, 40, 40, 40])
    out["ButtonBlue"] = (button([(0, "#9fd8ff", 1), (0.5, "#4aa3e8", 1), (1, "#2b6fc0", 1)], "#1d4c8a", 0.45), [40, 40, 40, 40])
    # Frame: an outline with a clear middle, for icons, selected cards and highlights.
    out["Frame"] = (svg(96, 96,
        '<rect x="4" y="4" width="88" height="88" rx="20" fill="none" stroke="%s" stroke-width="8"/>'
        '<rect x="4" y="4" width="88" height="88" rx="20" fill="none" stroke="%s" stroke-width="3.5"/>' % (INK, GOLD)), [28, 28, 28, 28])
    # Slider parts: a dark groove, a light fill (tinted per bar) and a round knob.
    out["SliderBackground"] = (svg(96, 40,
        '<rect x="2" y="2" width="92" height="36" rx="16" fill="#141a2a" stroke="%s" stroke-width="3"/>'
        '<rect x="8" y="24" width="80" height="8" rx="4" fill="#ffffff" fill-opacity="0.08"/>' % INK), [18, 18, 18, 18])
    out["SliderFill"] = (svg(96, 40,
        '<rect x="3" y="3" width="90" height="34" rx="15" fill="url(#f)"/>'
        '<rect x="10" y="7" width="76" height="8" rx="4" fill="#ffffff" fill-opacity="0.8"/>',
        grad("f", [(0, "#ffffff", 1), (1, "#c8c8c8", 1)])), [18, 18, 18, 18])
    out["SliderHandle"] = (svg(48, 48,
        '<circle cx="24" cy="24" r="20" fill="url(#f)" stroke="%s" stroke-width="4"/>'
        '<circle cx="19" cy="18" r="6" fill="#ffffff" fill-opacity="0.8"/>' % INK,
        grad("f", [(0, GOLD_LIGHT, 1), (1, GOLD, 1)])), None)
    # Round badge behind element and status icons.
    out["Circle"] = (svg(64, 64,
        '<circle cx="32" cy="32" r="28" fill="url(#f)" stroke="%s" stroke-width="4"/>' % INK,
        grad("f", [(0, "#ffffff", 1), (1, "#d6d6d6", 1)])), None)
    out["Logo"] = (logo(), None)
    return out


def logo():
    """Title logo: the name in both scripts under a faceted jewel."""
    gem = ('<g transform="translate(512 118)">'
           '<path d="M-70 -30 L-40 -64 L40 -64 L70 -30 L0 56 Z" fill="url(#gem)" stroke="%s" stroke-width="7" stroke-linejoin="round"/>'
           '<path d="M-70 -30 L70 -30 M-40 -64 L-18 -30 L0 56 L18 -30 L40 -64 M-18 -30 L0 -64 L18 -30" fill="none" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>'
           '<path d="M-52 -36 L-36 -56 L-8 -56 Z" fill="#ffffff" fill-opacity="0.7"/>'
           '</g>' % (INK, INK))
    sparkles = "".join('<path d="M%d %d l6 -18 l6 18 l18 6 l-18 6 l-6 18 l-6 -18 l-18 -6 z" fill="#fff8d0" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (x, y, INK)
                       for x, y in ((396, 78), (620, 150), (864, 250)))
    word = ('<text x="512" y="336" font-family="Noto Sans CJK JP" font-weight="900" font-size="188" text-anchor="middle" '
            'letter-spacing="4" fill="url(#word)" stroke="%s" stroke-width="22" stroke-linejoin="round" paint-order="stroke">Jewelkin</text>' % INK)
    kana = ('<text x="512" y="470" font-family="Noto Sans CJK JP" font-weight="900" font-size="96" text-anchor="middle" '
            'letter-spacing="10" fill="#ffffff" stroke="%s" stroke-width="16" stroke-linejoin="round" paint-order="stroke">ジュエルキン</text>' % INK)
    defs = (grad("gem", [(0, "#e9fbff", 1), (0.45, "#7fd8ff", 1), (1, "#4a6cf0", 1)]) +
            grad("word", [(0, GOLD_LIGHT, 1), (0.5, GOLD, 1), (1, "#e08a12", 1)]))
    return svg(1024, 512, gem + word + kana + sparkles, defs)


def main():
    out = os.path.join(sys.argv[1], "UI")
    os.makedirs(out, exist_ok=True)
    for name, (text, border) in sprites().items():
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
        if border is not None:
            with open(os.path.join(out, name + ".sprite.json"), "w", encoding="utf-8") as f:
                f.write(json.dumps({"border": border}) + "\n")


if __name__ == "__main__":
    main()
