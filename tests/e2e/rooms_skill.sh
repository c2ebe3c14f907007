#!/usr/bin/env bash
# The skill screen over a record with some Wood XP and a pool: the Wood rank-up asks for the
# missing XP, OK pays it from the pool, and the stored record holds the new rank at once. The
# screen is started as the first screen over the prepared record.
source "$(dirname "$0")/lib/common.bash" "$1"
ROOM="$WORK/room"
mkdir -p "$ROOM/Scenes"
cp "$TESTS_DIR/../assets/Scenes/Skill.json" "$ROOM/Scenes/Login.json"
mkdir -p "$WORK/wood"
python3 "$E2E_DIR/lib/record.py" write "$WORK/wood/data" '{"tf":3,"xp":[100,0,0,0,0,100]}'

run wood --assets-overlay "$ROOM" <<'S'
wait 2
expect-text Text_Rank_Wood 5 ⇒ 6
expect-text Text_XP_Wood XP: 100
click Button_RankUpWood
wait-clickable Button_OK 5
dialog
click Button_OK
wait-clickable Button_Close 5
dialog
click Button_Close
wait 0.6
expect-text Text_Rank_Wood 6 ⇒ 7
save
S
expect_status 0 "wood"
expect_out '"message":"To upgrade the ㊍Wood skill rank,\nyou need to allocate\n25 more XP' "wood: the question asks for the missing XP"
expect_out 'has upgraded!' "wood: the rank-up dialog"
record=$(grep '^{"un"' <<< "$OUT" | tail -1)
python3 - "$record" <<'P' || fail "wood: the stored record: $record"
import json, sys
r = json.loads(sys.argv[1])
assert r["rk"][0] == 6, r["rk"]
assert r["xp"][0] == 0 and r["xp"][5] == 75, r["xp"]
P
finish
