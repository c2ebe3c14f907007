#!/usr/bin/env python3
"""Synthesises every sound of the game from tools/sound/score.json.

Effects are layers of oscillators (sine, square, triangle, saw) or noise, each with an
attack/decay/sustain/release envelope, an exponential pitch slide and an optional vibrato.
Music loops are written as a score: a tempo, a chord per bar, a bass pattern, an arpeggio and a
melody in note names (C4, F#3, ...). Everything is computed here with the standard library and
written as 16-bit mono WAV; tools/sound/build-sounds converts the WAV files to Ogg Vorbis.

Usage: synth.py SCORE OUT_DIR [NAME...]   (no names: every effect and loop)
"""

import array
import json
import math
import random
import sys
import wave
from pathlib import Path

RATE = 22050
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_freq(name):
    """'A4' -> 440.0, 'C#5', 'Bb3'."""
    letter = name[0].upper()
    if letter not in NOTE_INDEX:
        raise ValueError(f"bad note {name!r}")
    rest = name[1:]
    semis = NOTE_INDEX[letter]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12)


def osc(kind, phase, rng):
    p = phase - math.floor(phase)
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "triangle":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    if kind == "saw":
        return 2 * p - 1
    if kind == "noise":
        return rng.uniform(-1, 1)
    raise ValueError(f"bad oscillator {kind!r}")


def envelope(t, dur, a, d, s, r):
    """Level at time t of a note held for dur seconds (release follows dur)."""
    if t < a:
        level = t / a if a > 0 else 1.0
    elif t < a + d:
        level = 1 - (1 - s) * (t - a) / d if d > 0 else s
    else:
        level = s
    if t > dur:
        level *= max(0.0, 1 - (t - dur) / r) if r > 0 else 0.0
    return level


def render_voice(buf, start, v, rng):
    """Adds one voice (a layer of an effect or a note of a loop) to buf at sample start."""
    dur = v["dur"]
    a, d, s, r = v.get("env", [0.005, 0.05, 0.6, 0.08])
    f0 = v.get("freq", 440.0)
    f1 = v.get("to", f0)
    gain = v.get("gain", 0.5)
    kind = v.get("osc", "sine")
    vib_rate, vib_depth = v.get("vibrato", [0, 0])
    low_pass = v.get("lowpass", 0.0)  # 0..1: one-pole smoothing, used to darken noise
    delay = v.get("delay", 0.0)
    total = dur + r
    n = int(total * RATE)
    first = start + int(delay * RATE)
    phase = 0.0
    smooth = 0.0
    for i in range(n):
        idx = first + i
        if idx >= len(buf):
            break
        t = i / RATE
        k = min(1.0, t / dur) if dur > 0 else 1.0
        f = f0 * (f1 / f0) ** k if f0 > 0 and f1 > 0 else f0
        if vib_depth:
            f *= 1 + vib_depth * math.sin(2 * math.pi * vib_rate * t)
        phase += f / RATE
        x = osc(kind, phase, rng)
        if low_pass:
            smooth += (x - smooth) * (1 - low_pass)
            x = smooth
        buf[idx] += x * gain * envelope(t, dur, a, d, s, r)


def render_effect(params, rng):
    length = max(l.get("delay", 0) + l["dur"] + l.get("env", [0, 0, 0, 0.08])[3]
                 for l in params["layers"])
    buf = [0.0] * int((length + 0.02) * RATE)
    for layer in params["layers"]:
        render_voice(buf, 0, layer, rng)
    return buf


def parse_notes(text):
    """'C4:1 E4:0.5 -:0.5' -> [(freq or None, beats)]."""
    out = []
    for token in text.split():
        name, _, beats = token.partition(":")
        out.append((None if name == "-" else note_freq(name), float(beats or 1)))
    return out


def render_loop(params, rng):
    bpm = params["tempo"]
    beat = 60.0 / bpm
    per_bar = params.get("beats_per_bar", 4)
    chords = params["chords"] * params.get("repeat", 1)
    bars = len(chords)
    length = bars * per_bar * beat
    n = int(length * RATE)
    # A tail past the loop point is folded back onto the start, so the loop joins without a click.
    tail = int(1.0 * RATE)
    buf = [0.0] * (n + tail)
    inst = params["instruments"]

    for bar, chord in enumerate(chords):
        bar_start = bar * per_bar * beat
        notes = [note_freq(c) for c in chord.split()]
        if "pad" in inst:
            p = inst["pad"]
            for f in notes:
                render_voice(buf, int(bar_start * RATE),
                             dict(p, freq=f, dur=per_bar * beat * 0.95), rng)
        if "bass" in inst:
            p = inst["bass"]
            t = bar_start
            for step in p["pattern"]:
                if step is not None:
                    render_voice(buf, int(t * RATE),
                                 dict(p, freq=notes[0] / 2 * (2 ** (step / 12)),
                                      dur=p.get("len", 0.8) * beat * p["step"]), rng)
                t += beat * p["step"]
        if "arp" in inst:
            p = inst["arp"]
            t = bar_start
            k = 0
            while t < bar_start + per_bar * beat - 1e-6:
                f = notes[p["order"][k % len(p["order"])] % len(notes)] * p.get("octave", 1)
                render_voice(buf, int(t * RATE), dict(p, freq=f, dur=beat * p["step"] * 0.7), rng)
                t += beat * p["step"]
                k += 1
        if "drum" in inst:
            p = inst["drum"]
            for hit in p["pattern"]:
                kind = p["kinds"][hit["kind"]]
                render_voice(buf, int((bar_start + hit["at"] * beat) * RATE), dict(kind), rng)

    if "melody" in inst:
        p = inst["melody"]
        t = 0.0
        line = parse_notes(p["notes"]) * params.get("repeat", 1)
        for f, beats in line:
            if f is not None and t < length:
                render_voice(buf, int(t * RATE), dict(p, freq=f, dur=beats * beat * 0.85), rng)
            t += beats * beat

    out = buf[:n]
    for i in range(tail):
        out[i] += buf[n + i]
    return out


def write_wav(path, samples, peak=0.89):
    top = max(1e-9, max(abs(x) for x in samples))
    scale = peak / top * 32767
    data = array.array("h", (int(x * scale) for x in samples))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    score = json.loads(Path(argv[1]).read_text())
    out_dir = Path(argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    wanted = set(argv[3:])
    known = set(score["effects"]) | set(score["music"])
    unknown = wanted - known
    if unknown:
        print(f"synth.py: unknown sounds {sorted(unknown)}", file=sys.stderr)
        return 2
    for name, params in score["effects"].items():
        if not wanted or name in wanted:
            # A seed per sound keeps every file identical from one run to the next.
            write_wav(out_dir / f"{name}.wav", render_effect(params, random.Random(name)),
                      params.get("peak", 0.8))
    for name, params in score["music"].items():
        if not wanted or name in wanted:
            write_wav(out_dir / f"{name}.wav", render_loop(params, random.Random(name)),
                      params.get("peak", 0.6))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
