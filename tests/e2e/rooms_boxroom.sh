#!/usr/bin/env bash
# The treasure room as a new player meets it: free bronze boxes opened one after another, each
# jewel's dialog closed, until three kinds of monster are owned; the stored record counts the
# boxes and holds the three new species. The room is started as the first screen over a fresh
# record.
source "$(dirname "$0")/lib/common.bash" "$1"
ROOM="$WORK/room"
mkdir -p "$ROOM/Scenes"
cp "$TESTS_DIR/../assets/Scenes/BoxRoom.json" "$ROOM/Scenes/Login.json"

box() {
  cat <<'S'
wait-clickable Button_BronzeBox 5
click Button_BronzeBox
wait 2.3
dialog
wait-clickable Button_Close 5
click Button_Close
wait 0.6
S
}
{ echo "wait 2"; box; box; box; echo "wait 1"; echo "save"; } > "$WORK/boxes.jks"
run boxes --assets-overlay "$ROOM" < "$WORK/boxes.jks"
expect_status 0 "boxes"
expect_out '"title":"NEW!"' "boxes: a new jewel's dialog"
record=$(grep '^{"un"' <<< "$OUT" | tail -1)
python3 - "$record" <<'P' || fail "boxes: the stored record: $record"
import json, sys
r = json.loads(sys.argv[1])
owned = sum(1 for level in r["ml"] if level > 0)
assert owned >= 3, f"{owned} kinds owned"
assert r["bx"] == [0, 0, 3], r["bx"]
assert r["ky"][0] == 0, r["ky"]
P
finish
