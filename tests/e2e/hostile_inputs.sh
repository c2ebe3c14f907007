#!/usr/bin/env bash
# Hostile stored records and asset files: each is refused with a clear message, never a crash,
# and a damaged record does not stop the next launch either.
source "$(dirname "$0")/lib/common.bash" "$1"

# store DIR JSON_TEXT : writes a preference store whose "D" holds JSON_TEXT as the game stores it.
store() {
  mkdir -p "$1"
  printf '%s' "$2" > "$1/record.json"
  python3 - "$1/prefs.json" "$1/record.json" <<'PY'
import base64, json, sys, zlib
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
packed = deflate.compress(open(sys.argv[2], "rb").read()) + deflate.flush()
json.dump({"D": base64.b64encode(packed).decode("ascii")}, open(sys.argv[1], "w"))
PY
}

# 80,000 brackets in the user name (a 569-byte store), and a deeply nested unknown key: the
# game starts on the packaged scenes, keeps the value aside, and so again at the next launch.
deep=$(printf '%*s' 80000 '' | tr ' ' '[')$(printf '%*s' 80000 '' | tr ' ' ']')
for record in "{\"un\":$deep}" "{\"un\":\"ok\",\"zz\":$deep}"; do
  store "$WORK/deep/data" "$record"
  for launch in 1 2; do
    run deep <<'S'
frames 30
save
S
    [ "$STATUS" -le 1 ] || fail "deep record, launch $launch: exit status $STATUS (a crash)"
    # The driver's own reader refuses the value too, until the game has saved a new record.
    [ "$STATUS" -eq 0 ] || expect_err "the stored save record does not decode: nested deeper than 100" \
      "deep record, launch $launch"
  done
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if len(d.get("D.kept","")) > 100 else 1)' \
    "$WORK/deep/data/prefs.json" || fail "the deep record was not kept aside"
  grep -qF "could not be read whole" "$WORK/deep/data/log.txt" || fail "the deep record was not logged"
  rm -rf "$WORK/deep"
done

# A template nested 16,000 deep stops the game with the resource status.
mkdir -p "$WORK/tpl/Templates"
python3 -c '
n = 16000
open("'"$WORK"'/tpl/Templates/Panel_MonsterFullData.json", "w").write(
    "{\"name\":\"n\",\"children\":[" * n + "]}" * n)'
run template --assets-overlay "$WORK/tpl" <<'S'
frames 5
S
expect_status 3 "deep template"
expect_err 'asset "Templates/Panel_MonsterFullData.json" is refused: nested deeper than 100' \
  "deep template"

# A scene nested as deep is refused like any malformed scene.
python3 -c '
n = 16000
open("'"$FIXTURE"'/Scenes/'"$FIRST_SCENE"'.json", "w").write(
    "{\"roots\":[" + "{\"name\":\"n\",\"children\":[" * n + "]}" * n + "]}")'
run scene --assets-overlay "$FIXTURE" <<'S'
frames 3
S
expect_err "is refused: nested deeper than 100 levels" "deep scene"
[ "$STATUS" -le 3 ] || fail "deep scene: exit status $STATUS (a crash)"

# Text that is not UTF-8 and counts past any run are refused before the script starts.
run badtext --assets-overlay "$FIXTURE" < <(printf 'expect-text Text_A \xff\xfe\n')
expect_status 1 "expect-text with text that is not UTF-8"
expect_err "line 1: the line is not UTF-8 text" "expect-text with text that is not UTF-8"
for line in "wait 1e300" "frames 1e30" "wait-for Text_A 1e300"; do
  run huge --assets-overlay "$FIXTURE" <<< "$line"
  expect_status 1 "$line"
  expect_err "line 1: a" "$line"
done
finish
