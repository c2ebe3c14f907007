#!/usr/bin/env python3
"""Prepares a save record for an end-to-end script.

  record.py write DATA_DIR JSON   stores the fields of JSON (an object with the record's keys) as
                                  the record in DATA_DIR/prefs.json; fields left out keep their
                                  new-game values when the game loads it

The record is the value under "D": Base64 of raw Deflate of compact JSON.
"""
import base64
import json
import os
import sys
import zlib


def main(argv):
    if len(argv) != 4 or argv[1] != "write":
        sys.stderr.write(__doc__)
        return 2
    fields = json.loads(argv[3])
    if not isinstance(fields, dict):
        sys.stderr.write("the record must be a JSON object\n")
        return 2
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
    raw = deflate.compress(json.dumps(fields, separators=(",", ":"), ensure_ascii=False).encode())
    raw += deflate.flush()
    os.makedirs(argv[2], exist_ok=True)
    with open(os.path.join(argv[2], "prefs.json"), "w", encoding="utf-8") as f:
        json.dump({"D": base64.b64encode(raw).decode()}, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
