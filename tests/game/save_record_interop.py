#!/usr/bin/env python3
"""Reads and writes the game's save record with nothing but Python's standard library.

  save_record_interop.py check DATA_DIR   decode the record the game saved into DATA_DIR/prefs.json
  save_record_interop.py write DATA_DIR   store a record of our own there for the game to load

The record is the value under "D": Base64 of raw Deflate (no zlib header) of compact JSON whose
keys come in the game's order. Exit status 0 when every check holds; the reasons on stderr.
"""
import base64
import binascii
import json
import os
import sys
import zlib

KEYS = ["un", "wn", "cn", "tf", "bd", "xp", "rk", "ml", "ru", "ky", "fl", "ld", "qc", "bx",
        "wc", "lc", "br", "dc"]

# What the game side sets before saving (kept in step with SaveRecordInterop in C++).
EXPECTED = {
    "un": "ジュエル使い Kin",
    "wn": 6, "cn": 123, "tf": 8, "bd": 4567,
    "xp": [1, 2, 3, 4, 18446744073709551615, 9999999999999],
    "rk": [9999, 6, 7, 8, 9],
    "ml": [0] * 42 + [17] + [0] * 57,
    "ru": [42, 0, 1, 2, 3, 4, 5, 6, 7, 8],
    "ky": [3, 4], "fl": [2, 3, 4], "ld": [100, 200, 300, 400],
    "qc": 11, "bx": [5, 6, 7], "wc": 12, "lc": 13, "br": 14, "dc": 15,
}


def fail(message):
    print("save_record_interop: " + message, file=sys.stderr)
    sys.exit(1)


def check(data_dir):
    with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
        prefs = json.load(f)
    stored = prefs.get("D")
    if not isinstance(stored, str):
        fail("no text value under D: %r" % (stored,))
    try:
        packed = base64.b64decode(stored, validate=True)
    except binascii.Error as e:
        fail("D is not standard Base64: %s" % e)
    if base64.b64encode(packed).decode("ascii") != stored:
        fail("D is not in canonical padded Base64")
    inflater = zlib.decompressobj(-15)
    text_bytes = inflater.decompress(packed) + inflater.flush()
    if not inflater.eof or inflater.unused_data:
        fail("D is not exactly one raw Deflate stream")
    text = text_bytes.decode("utf-8")
    pairs = json.loads(text, object_pairs_hook=lambda p: p)
    keys = [k for k, _ in pairs]
    if keys != KEYS:
        fail("keys out of order: %s" % keys)
    record = dict(pairs)
    for key in KEYS:
        if record[key] != EXPECTED[key]:
            fail("%s is %r, expected %r" % (key, record[key], EXPECTED[key]))
    compact = json.dumps(record, ensure_ascii=False, separators=(",", ":"))
    if compact != text:
        fail("the JSON is not compact: %s" % text)
    # Same text, same zlib settings (raw, default level, memory level 8): the same bytes.
    deflater = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, -15, 8,
                                zlib.Z_DEFAULT_STRATEGY)
    ours = deflater.compress(text.encode("utf-8")) + deflater.flush()
    if base64.b64encode(ours).decode("ascii") != stored:
        fail("the stored bytes differ from raw Deflate at the default level")


def write(data_dir):
    path = os.path.join(data_dir, "prefs.json")
    prefs = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            prefs = json.load(f)
    # A record from before days were counted ("dc" missing), written Python's own way: ASCII
    # escapes for the name and spaces after the separators.
    record = {
        "un": "フロウ\u2605Py", "wn": 3, "cn": 40, "tf": 5, "bd": 7,
        "xp": [10, 20, 30, 40, 50, 60], "rk": [6, 7, 8, 9, 10],
        "ml": [1] * 100, "ru": [9, 8, 7, 6, 5, 4, 3, 2, 1, 0],
        "ky": [1, 2], "fl": [3, 3, 3], "ld": [70000, 70001, 70002, 3000],
        "qc": 4, "bx": [1, 0, 9], "wc": 21, "lc": 2, "br": 3,
    }
    deflater = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = deflater.compress(json.dumps(record).encode("utf-8")) + deflater.flush()
    prefs["D"] = base64.b64encode(packed).decode("ascii")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(prefs, f)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("check", "write"):
        fail("usage: save_record_interop.py check|write DATA_DIR")
    (check if sys.argv[1] == "check" else write)(sys.argv[2])
