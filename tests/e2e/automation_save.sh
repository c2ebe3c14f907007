#!/usr/bin/env bash
# `save` reads the stored record exactly as the game does: before any save there is none; a
# record stored by another program (Python's zlib, base64 and json) is decoded to its JSON.
source "$(dirname "$0")/lib/common.bash" "$1"

run nosave --assets-overlay "$FIXTURE" <<'S'
save
S
expect_status 0 "save before any save"
[ "$OUT" = "null" ] || fail "save before any save printed: $OUT"

mkdir -p "$WORK/stored/data"
python3 - "$WORK/stored/data/prefs.json" <<'PY'
import base64, json, sys, zlib
record = {"un": "ゲイル", "wn": 2, "cn": 7, "xp": [1, 2, 3, 4, 5, 18446744073709551615]}
text = json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
stored = base64.b64encode(deflate.compress(text) + deflate.flush()).decode("ascii")
json.dump({"D": stored}, open(sys.argv[1], "w"))
PY
run stored <<'S'
save
S
expect_status 0 "save of a stored record"
[ "$OUT" = '{"un":"ゲイル","wn":2,"cn":7,"xp":[1,2,3,4,5,18446744073709551615]}' ] \
  || fail "save printed: $OUT"

mkdir -p "$WORK/damaged/data"
python3 -c 'import json,sys; json.dump({"D": "not base64!"}, open(sys.argv[1], "w"))' "$WORK/damaged/data/prefs.json"
run damaged <<'S'
save
S
expect_status 1 "save of a damaged record"
expect_err "line 1: the stored save record does not decode" "damaged record"
finish
