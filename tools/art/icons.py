#!/usr/bin/env python3
"""Writes the SVG of the generated icons into OUT/Icon/: the three treasure boxes of the box
room (bronze, silver, gold: one chest drawing in three metals) and the route arrows of the
adventure map (left, straight, right)."""
import os
import sys

INK = "#1b2233"

# wood top, wood bottom, band light, band mid, band dark
METALS = {
    "BoxBronze": ("#8a5a3a", "#4a2a14", "#ffe0bf", "#e0904a", "#8a4a18"),
    "BoxSilver": ("#6f7fa8", "#3a4466", "#ffffff", "#c8d0dc", "#7d8799"),
    "BoxGold": ("#b8322c", "#6e1412", "#fff3a6", "#f2c230", "#b07d0c"),
}


def chest(wood_top, wood_bottom, band_light, band, band_dark):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="wood" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{wood_top}"/><stop offset="1" stop-color="{wood_bottom}"/>
    </linearGradient>
    <linearGradient id="band" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{band_light}"/><stop offset="0.5" stop-color="{band}"/><stop offset="1" stop-color="{band_dark}"/>
    </linearGradient>
  </defs>
  <g stroke="{INK}" stroke-width="5" stroke-linejoin="round">
    <path d="M16 60 L112 60 L108 112 L20 112 Z" fill="url(#wood)"/>
    <path d="M16 60 C16 30 36 20 64 20 C92 20 112 30 112 60 Z" fill="url(#wood)"/>
    <path d="M34 24 L34 112 M94 24 L94 112" stroke="url(#band)" stroke-width="10"/>
    <path d="M16 60 L112 60" stroke="url(#band)" stroke-width="8"/>
    <rect x="52" y="52" width="24" height="28" rx="5" fill="url(#band)"/>
  </g>
  <circle cx="64" cy="63" r="4" fill="{INK}"/>
  <path d="M62 65 L66 65 L67 73 L61 73 Z" fill="{INK}"/>
  <path d="M24 36 C30 28 40 25 50 24" stroke="#ffffff" stroke-opacity="0.5" stroke-width="4" fill="none" stroke-linecap="round"/>
</svg>
'''


def arrow(rotation):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff1a8"/><stop offset="0.5" stop-color="#f2c230"/><stop offset="1" stop-color="#d99a12"/>
    </linearGradient>
  </defs>
  <g transform="rotate({rotation} 64 64)">
    <path d="M64 10 L112 62 L82 62 L82 116 L46 116 L46 62 L16 62 Z" fill="url(#g)" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M64 24 L96 56 L74 56" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>
  </g>
</svg>
'''


def main():
    out = os.path.join(sys.argv[1], "Icon")
    os.makedirs(out, exist_ok=True)
    files = {name: chest(*colours) for name, colours in METALS.items()}
    files.update({"ArrowLeft": arrow(-90), "ArrowStraight": arrow(0), "ArrowRight": arrow(90)})
    for name, text in files.items():
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
