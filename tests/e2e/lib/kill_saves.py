#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it saves, and checks what it leaves.

  kill_saves.py GAME KILLS [JOBS] [SEED]

A scripted game (a record past the tutorial, the box room, bronze boxes opened one after another,
each box saving the record and a silver key saving it again) prints the stored record after every
frame. It is started KILLS times on a fresh copy of the same data folder and killed after a random
time within its run. Each time the data folder must then hold a readable store whose record is
the last one the game printed or the one after it (the save that was under way); no other file
but the log may be left there, nothing may be moved aside as damaged, and the game must read
the record back as it is. Prints the figures; exits 1 on any lost or damaged record.
"""
import base64
import concurrent.futures
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CLOCK = "2026-12-23T09:00:00"
START = {"un": "Kin", "tf": 6, "ml": [5, 5, 5, 0, 0, 0, 0, 0, 5]}
BOXES = 12


def decode_store(path):
    """The record in a prefs.json, decoded without the game: raises on any damage."""
    with open(path, encoding="utf-8") as f:
        store = json.load(f)
    raw = base64.b64decode(store["D"], validate=True)
    inflate = zlib.decompressobj(-15)
    text = inflate.decompress(raw) + inflate.flush()
    if not inflate.eof or inflate.unused_data:
        raise ValueError("the Deflate stream is cut short or has bytes after its end")
    return json.loads(text)


def run_game(game, data, script, extra=()):
    return subprocess.run([game, "--headless", "--data-dir", data, "--clock", CLOCK, "--seed", "7",
                           "--script", script, *extra], capture_output=True, text=True)


def frames(n):
    return "frames 1\nsave\n" * n


def build_script(game, work):
    """The box room script, with a second close wherever a box brings a silver key's dialog."""
    head = ("wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\n"
            "wait 1\nclick Button_ToBoxRoom\nwait 1\nsave\n")
    script = head
    probe_data = os.path.join(work, "probe")
    probe = os.path.join(work, "probe.jks")
    for _ in range(BOXES):
        script += "wait-clickable Button_BronzeBox 5\nclick Button_BronzeBox\n" + frames(140)
        script += "wait-clickable Button_Close 10\nclick Button_Close\n" + frames(40)
        shutil.rmtree(probe_data, ignore_errors=True)
        prepare(probe_data)
        with open(probe, "w") as f:
            f.write(script + "dialog\n")
        out = run_game(game, probe_data, probe)
        if out.returncode != 0:
            sys.exit(f"the box room script fails: {out.stderr[-400:]}")
        if json.loads(out.stdout.strip().splitlines()[-1])["open"]:
            script += "wait-clickable Button_Close 10\nclick Button_Close\n" + frames(40)
    return script


def prepare(data, record=None):
    subprocess.run([sys.executable, os.path.join(HERE, "record.py"), "write", data,
                    json.dumps(record or FULL_START or START)], check=True)


# The starting record with every field, as the game stores it; set by main.
FULL_START = None


def records_of(stdout):
    """Every whole record line printed, in order (a line cut by the kill is left out)."""
    out = []
    for line in stdout.splitlines():
        if line.startswith('{"un"'):
            try:
                out.append(json.loads(line))
            except json.JSONDecodeError:
                pass
    return out


def distinct(seq):
    out = []
    for r in seq:
        if not out or out[-1] != r:
            out.append(r)
    return out


def one_kill(game, script, work, reference, wall, rng_seed, index):
    rng = random.Random(rng_seed * 100003 + index)
    data = os.path.join(work, f"k{index}")
    prepare(data)
    out_path = os.path.join(work, f"k{index}.out")
    with open(out_path, "w") as out:
        proc = subprocess.Popen([game, "--headless", "--data-dir", data, "--clock", CLOCK, "--seed",
                                 "7", "--script", script], stdout=out, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, wall))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
    with open(out_path, encoding="utf-8", errors="replace") as f:
        printed = records_of(f.read())
    os.unlink(out_path)
    problem = None
    found = -1
    try:
        stored = decode_store(os.path.join(data, "prefs.json"))
        last = printed[-1] if printed else None
        # The last record printed, or the next one in the game's sequence: the save under way.
        allowed = []
        if last is None:
            # Killed before the first print: the record as prepared, or the menu's save of it.
            allowed = [FULL_START, reference[0]]
        else:
            at = max(i for i, r in enumerate(reference) if r == last)
            allowed = reference[at:at + 2]
        if stored not in allowed:
            problem = "the stored record is neither the last printed nor the next one"
        found = reference.index(stored) if stored in reference else -1
        left = sorted(set(os.listdir(data)) - {"prefs.json", "log.txt"})
        if any(not name.endswith(".tmp") for name in left):
            problem = f"files left beside the store: {left}"
        read_script = os.path.join(data, "read.jks")
        with open(read_script, "w") as f:
            f.write("save\n")
        back = run_game(game, data, read_script)
        if problem is None and (back.returncode != 0 or records_of(back.stdout) != [stored]):
            problem = f"the game reads the record back differently: {back.stderr[-300:]}"
        if problem is None and os.path.exists(os.path.join(data, "prefs.json.tmp")):
            problem = "the game left an unfinished save in place at start-up"
    except Exception as e:  # any damage at all is a lost record
        problem = f"unreadable store: {e!r}"
    if problem is None:
        shutil.rmtree(data, ignore_errors=True)
    return index, found, problem, data


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    global FULL_START
    game, kills = os.path.abspath(argv[1]), int(argv[2])
    jobs = int(argv[3]) if len(argv) > 3 else 4
    seed = int(argv[4]) if len(argv) > 4 else 1
    work = tempfile.mkdtemp(prefix="kill-saves-")
    # A copy of the game, so that a rebuild during a long run changes nothing under it.
    shutil.copy2(game, os.path.join(work, "jewelkin"))
    game = os.path.join(work, "jewelkin")
    # The prepared record read back whole, so that a kill before any save finds it as stored.
    first = os.path.join(work, "first")
    prepare(first, START)
    with open(os.path.join(work, "read.jks"), "w") as f:
        f.write("save\n")
    FULL_START = records_of(run_game(game, first, os.path.join(work, "read.jks")).stdout)[0]
    script = os.path.join(work, "game.jks")
    with open(script, "w") as f:
        f.write(build_script(game, work))
    # The reference: the run to its end, every distinct record it stores in order.
    ref_data = os.path.join(work, "reference")
    prepare(ref_data)
    began = time.monotonic()
    ref = run_game(game, ref_data, script)
    wall = time.monotonic() - began
    if ref.returncode != 0:
        sys.exit(f"the reference run fails: {ref.stderr[-400:]}")
    reference = distinct(records_of(ref.stdout))
    if decode_store(os.path.join(ref_data, "prefs.json")) != reference[-1]:
        sys.exit("the reference run's stored record is not its last one printed")
    failures = []
    reached = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(one_kill, game, script, work, reference, wall * 1.05, seed, i)
                   for i in range(kills)]
        for fut in concurrent.futures.as_completed(futures):
            index, found, problem, data = fut.result()
            reached[found] = reached.get(found, 0) + 1
            if problem:
                failures.append(f"kill {index}: {problem} (data folder kept: {data})")
    print(f"kills: {kills}, records stored by a whole run: {len(reference)}, "
          f"run time {wall:.2f} s, save points the kills left behind: {len([k for k in reached if k >= 0])}, "
          f"lost or damaged records: {len(failures)}")
    for line in failures[:20]:
        print("FAIL: " + line, file=sys.stderr)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
