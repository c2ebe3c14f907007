#!/usr/bin/env bash
# The treasure room as a new player meets it: login with a stored name at tutorial step 0, the
# main menu's box-room button, free bronze boxes opened one after another with each jewel's dialog
# closed until three kinds of monster are owned, and back to the menu, which moves the tutorial
# on. The stored record counts the boxes and holds the new species. SHOTS=DIR keeps the
# screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
python3 "$E2E_DIR/lib/record.py" write "$WORK/boxes/data" '{"un":"Kin","tf":0}'

box() {
  cat <<S
wait-clickable Button_BronzeBox 5
click Button_BronzeBox
wait 1
screenshot $shots/boxroom-light-$1.png
wait 1.3
dialog
wait 1
screenshot $shots/boxroom-jewel-$1.png
wait-clickable Button_Close 5
click Button_Close
wait 0.6
S
}
{
  cat <<S
wait-clickable Button_Login 10
click Button_Login
wait-for Panel_NarrationTouch 10
wait 3
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
wait 1.5
wait-clickable Button_Close 5
click Button_Close
wait-clickable Button_Close 5
click Button_Close
wait-clickable Button_ToBoxRoom 5
click Button_ToBoxRoom
wait 1.5
state
screenshot $shots/boxroom.png
expect-text Text_OddsBronze ★1: 60%
expect-text Text_OddsGold Ten jewels / ジュエル10個: 1%
S
  box 1; box 2; box 3
  cat <<S
wait 1
click Button_Back
wait-for Button_ToBoxRoom 10
wait 1
dialog
save
S
} > "$WORK/boxes.jks"
run boxes < "$WORK/boxes.jks"
expect_status 0 "boxes"
expect_out '"scenes":["Fader","Dialog","Status","Collection","BoxRoom"]' "boxes: the room from the menu"
expect_out '"title":"NEW!"' "boxes: a new jewel's dialog"
expect_out "Let's check the collected jewels!" "menu: the next tutorial step once three kinds are owned"
record=$(grep '^{"un"' <<< "$OUT" | tail -1)
python3 - "$record" <<'P' || fail "boxes: the stored record: $record"
import json, sys
r = json.loads(sys.argv[1])
owned = sum(1 for level in r["ml"] if level > 0)
assert owned >= 3, f"{owned} kinds owned"
assert r["bx"] == [0, 0, 3], r["bx"]
assert r["tf"] == 1, r["tf"]
P
finish
