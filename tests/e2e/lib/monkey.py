#!/usr/bin/env python3
"""Random taps, drags and presses over every screen, headless, for a bounded time.

  monkey.py GAME SECONDS [SEED]     runs until SECONDS of wall time have passed
  monkey.py GAME --steps N [SEED]  one run of N steps
  monkey.py GAME --soak SECONDS [SEED] [CSV [SVG]]
                                   one process for SECONDS of wall time, its resident memory
                                   sampled every 10 s (written to CSV, drawn in SVG)
  monkey.py --soak-summary CSV [SVG]   the figures (and the plot) of a soak's samples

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


SOAK_SAMPLE_S = 10
SOAK_SETTLE_S = 300


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def soak_svg(samples, path):
    """A small line plot of resident memory (MiB) over minutes."""
    w, h, left, bottom = 640, 300, 56, 36
    t_max = max(t for t, _ in samples) or 1
    top_mib = max(150, max(r for _, r in samples) / 1024 * 1.1)
    def x(t):
        return left + (w - left - 12) * t / t_max
    def y(mib):
        return h - bottom - (h - bottom - 12) * mib / top_mib
    pts = " ".join(f"{x(t):.1f},{y(r / 1024):.1f}" for t, r in samples)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'font-family="sans-serif" font-size="11">',
           f'<rect width="{w}" height="{h}" fill="#fff"/>',
           f'<line x1="{left}" y1="{y(0)}" x2="{w - 12}" y2="{y(0)}" stroke="#444"/>',
           f'<line x1="{left}" y1="12" x2="{left}" y2="{y(0)}" stroke="#444"/>',
           f'<line x1="{left}" y1="{y(150):.1f}" x2="{w - 12}" y2="{y(150):.1f}" '
           f'stroke="#c33" stroke-dasharray="4 3"/>',
           f'<text x="{w - 14}" y="{y(150) - 4:.1f}" text-anchor="end" fill="#c33">150 MiB</text>']
    step = 25 if top_mib <= 200 else 50
    for mib in range(0, int(top_mib) + 1, step):
        out.append(f'<text x="{left - 6}" y="{y(mib) + 4:.1f}" text-anchor="end">{mib}</text>')
    for minute in range(0, int(t_max / 60) + 1, 10):
        out.append(f'<text x="{x(minute * 60):.1f}" y="{h - bottom + 16}" '
                   f'text-anchor="middle">{minute}</text>')
    out.append(f'<text x="{(left + w) / 2}" y="{h - 4}" text-anchor="middle">minutes</text>')
    out.append(f'<text x="14" y="{h / 2}" transform="rotate(-90 14 {h / 2})" '
               f'text-anchor="middle">resident MiB</text>')
    out.append(f'<polyline points="{pts}" fill="none" stroke="#2a6fb0" stroke-width="1.5"/>')
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def soak_summary(samples):
    """Memory at 5 minutes (the mean of the sixth minute's samples), at the end (the mean of the
    last five minutes'), the growth between them, the highest sample after 5 minutes and the peak."""
    def mean(values):
        return sum(values) / len(values) / 1024 if values else 0.0
    end_t = samples[-1][0]
    settled = [r for t, r in samples if SOAK_SETTLE_S <= t < SOAK_SETTLE_S + 60]
    last = [r for t, r in samples if t > end_t - 300 and t >= SOAK_SETTLE_S]
    after = [r for t, r in samples if t >= SOAK_SETTLE_S]
    base = mean(settled) if settled else samples[-1][1] / 1024
    end = mean(last) if last else base
    return (f"soak: {end_t / 60:.1f} min in one process, {len(samples)} samples every "
            f"{SOAK_SAMPLE_S} s: resident {base:.1f} MiB at 5 min, {end:.1f} MiB over the last "
            f"5 min, growth {end - base:+.1f} MiB, highest after 5 min "
            f"{(max(after) / 1024 if after else 0):.1f} MiB, peak "
            f"{max(r for _, r in samples) / 1024:.1f} MiB")


def soak(game, work, seconds, seed, csv_path, svg_path):
    """One game process playing at random for `seconds`; its resident memory every 10 s."""
    data = os.path.join(work, "data")
    subprocess.run([sys.executable, os.path.join(HERE, "record.py"), "write", data,
                    json.dumps(RECORD)], check=True)
    script = os.path.join(work, "soak.jks")
    with open(script, "w") as f:
        f.write("wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\n"
                f"monkey 100000000 {seed}\nstate\n")
    err = open(os.path.join(work, "soak.err"), "w")
    proc = subprocess.Popen([game, "--headless", "--data-dir", data, "--clock",
                             "2026-12-23T09:00:00", "--seed", str(seed), "--script", script],
                            stdout=subprocess.DEVNULL, stderr=err)
    began = time.monotonic()
    samples = []
    while True:
        elapsed = time.monotonic() - began
        rss = rss_kib(proc.pid)
        if proc.poll() is not None or rss is None:
            break
        samples.append((round(elapsed), rss))
        if csv_path:
            with open(csv_path, "w") as f:
                f.write("seconds,rss_kib\n" + "".join(f"{t},{r}\n" for t, r in samples))
        if elapsed >= seconds:
            break
        time.sleep(max(0.0, SOAK_SAMPLE_S * len(samples) - (time.monotonic() - began)))
    ended_itself = proc.poll() is not None
    if not ended_itself:
        proc.kill()
        proc.wait()
    err.close()
    if svg_path and samples:
        soak_svg(samples, svg_path)
    if not samples:
        print("soak: the game ended before the first sample", file=sys.stderr)
        return 1
    print(soak_summary(samples))
    if ended_itself and proc.returncode != 0:
        with open(os.path.join(work, "soak.err")) as f:
            print(f"FAIL: the game ended with status {proc.returncode}: {f.read()[-600:]}",
                  file=sys.stderr)
        return 1
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "--soak-summary":
        with open(argv[2]) as f:
            samples = [tuple(int(v) for v in line.split(",")) for line in f.readlines()[1:]]
        if len(argv) > 3:
            soak_svg(samples, argv[3])
        print(soak_summary(samples))
        return 0
    if len(argv) >= 4 and argv[2] == "--soak":
        game = os.path.abspath(argv[1])
        work = tempfile.mkdtemp(prefix="soak-")
        shutil.copy2(game, os.path.join(work, "jewelkin"))
        seed = int(argv[4]) if len(argv) > 4 else 1
        csv_path = os.path.abspath(argv[5]) if len(argv) > 5 else None
        svg_path = os.path.abspath(argv[6]) if len(argv) > 6 else None
        try:
            return soak(os.path.join(work, "jewelkin"), work, float(argv[3]), seed, csv_path,
                        svg_path)
        finally:
            shutil.rmtree(work, ignore_errors=True)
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
