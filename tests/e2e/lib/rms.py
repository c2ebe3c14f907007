#!/usr/bin/env python3
"""Loudness of raw 16-bit audio in windows: rms.py FILE RATE CHANNELS [WINDOW_S].

Prints one line per window, "<start s> <RMS in dBFS>" (-120 for digital silence)."""
import array
import math
import sys


def windows(path, rate, channels, seconds):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder == "big":
        samples.byteswap()
    n = max(1, int(rate * seconds)) * channels
    for i in range(0, len(samples) - n + 1, n):
        part = samples[i:i + n]
        rms = math.sqrt(sum(x * x for x in part) / n) / 32768
        yield i / channels / rate, 20 * math.log10(rms) if rms > 0 else -120.0


if __name__ == "__main__":
    path, rate, channels = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 0.05
    for start, db in windows(path, rate, channels, seconds):
        print(f"{start:.2f} {db:.1f}")
