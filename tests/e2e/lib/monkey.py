#!/usr/bin/env python3
"""Random taps, drags and presses over every screen, headless, for a bounded time.

  monkey.py GAME SECONDS [SEED]     runs until SECONDS of wall time have passed
  monkey.py GAME --steps N [SEED]  one run of N steps

Runs of the driver's `monkey` command (3,000 steps each) from a prepared record that opens every
screen (the tutorial over, keys, XP, a boss-rush record), one after another with new seeds until
SECONDS of wall time have passed (or one run of N steps). The driver fails a run when the game
quits, a scene is loaded twice or input stays locked with no dialog open; here each run must also
keep its live objects, loaded sprites and running routines within bounds. Prints the figures.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = {"un": "Kin", "tf": 8, "wn": 1, "cn": 5, "ml": [5, 5, 5, 0, 4, 0, 0, 0, 5, 3, 3, 3, 2, 2],
          "ky": [5, 5], "xp": [500, 500, 500, 500, 500, 5000], "br": 1, "dc": 3}
STEPS = 3000


def one_run(game, work, steps, seed):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(HERE, "record.py"), "write", data,
                    json.dumps(RECORD)], check=True)
    script = os.path.join(work, "monkey.jks")
    with open(script, "w") as f:
        f.write("wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\n"
                f"monkey {steps} {seed}\nstate\n")
    out = subprocess.run([game, "--headless", "--data-dir", data, "--clock", "2026-12-23T09:00:00",
                          "--seed", str(seed), "--script", script], capture_output=True, text=True)
    if out.returncode != 0:
        return None, f"seed {seed}: exit status {out.returncode}: {out.stderr[-600:]}"
    figures = json.loads(out.stdout.splitlines()[-2])
    o, s, r = figures["objects"], figures["sprites"], figures["routines"]
    # Bounds far above what play needs, far below a leak's growth over thousands of steps.
    if o["max"] > 3 * o["first"] or s["max"] > 400 or r["max"] > 200:
        return figures, f"seed {seed}: counts grow: {figures}"
    return figures, None


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    game = os.path.abspath(argv[1])
    work = tempfile.mkdtemp(prefix="monkey-")
    shutil.copy2(game, os.path.join(work, "jewelkin"))
    game = os.path.join(work, "jewelkin")
    one = argv[2] == "--steps"
    seed_at = 4 if one else 3
    seed = int(argv[seed_at]) if len(argv) > seed_at else 1
    limit = float("inf") if one else float(argv[2])
    began = time.monotonic()
    runs = steps = frames = worst_lock = 0
    longest_lock = 0.0
    seen = set()
    peaks = {"objects": 0, "sprites": 0, "routines": 0}
    firsts = {}
    failures = []
    while True:
        figures, problem = one_run(game, work, int(argv[3]) if one else STEPS, seed)
        runs += 1
        if problem:
            failures.append(problem)
        if figures:
            steps += figures["steps"]
            frames += figures["frames"]
            worst_lock = max(worst_lock, figures["worst_lock"])
            longest_lock = max(longest_lock, figures["longest_lock_s"])
            seen.update(figures["scenes_seen"])
            for k in peaks:
                peaks[k] = max(peaks[k], figures[k]["max"])
                firsts.setdefault(k, figures[k]["first"])
        seed += 1
        if one or time.monotonic() - began >= limit or len(failures) >= 5:
            break
    minutes = (time.monotonic() - began) / 60
    print(f"monkey: {minutes:.1f} min, {runs} runs, {steps} steps, {frames} frames "
          f"({frames / 216000:.1f} h of game time), failures: {len(failures)}, worst lock count: "
          f"{worst_lock}, longest lock with no dialog: {longest_lock} s, screens: "
          f"{','.join(sorted(seen))}, peaks (first run's start): "
          + ", ".join(f"{k} {peaks[k]} ({firsts.get(k)})" for k in peaks))
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
