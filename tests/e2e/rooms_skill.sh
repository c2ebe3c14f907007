#!/usr/bin/env bash
# The skill step of the tutorial: login over a record at step 3 with some Wood XP and a pool, the
# menu's skill button, the Wood rank-up asking for the missing XP, OK paying it from the pool, and
# back to the menu at step 4. The stored record holds the new rank and the payment.
# SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
python3 "$E2E_DIR/lib/record.py" write "$WORK/wood/data" \
  '{"un":"Kin","tf":3,"xp":[100,0,0,0,0,100],"ml":[3,0,4,0,0,0,0,0,2],"wc":7,"lc":2,"bx":[0,1,6]}'

run wood <<S
wait-clickable Button_Login 10
click Button_Login
wait-for Button_ToSkill 10
wait 1.5
wait-clickable Button_Close 5
click Button_Close
wait-clickable Button_ToSkill 5
click Button_ToSkill
wait 1.5
state
screenshot $shots/skill.png
expect-text Text_Rank_Wood 5 ⇒ 6
expect-text Text_XP_Wood XP: 100
click Button_RankUpWood
wait-clickable Button_OK 5
dialog
screenshot $shots/skill-question.png
click Button_OK
wait-clickable Button_Close 5
dialog
wait 0.5
screenshot $shots/skill-rankup.png
click Button_Close
wait 0.6
expect-text Text_Rank_Wood 6 ⇒ 7
click Button_Back
wait-for Button_ToSkill 10
wait 1
dialog
save
S
expect_status 0 "wood"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Skill"]' "wood: the skill screen from the menu"
expect_out '"message":"To upgrade the ㊍Wood skill rank,\nyou need to allocate\n25 more XP' "wood: the question asks for the missing XP"
expect_out 'has upgraded!' "wood: the rank-up dialog"
expect_out "Let's cooperate" "menu: the quest step comes next"
record=$(grep '^{"un"' <<< "$OUT" | tail -1)
python3 - "$record" <<'P' || fail "wood: the stored record: $record"
import json, sys
r = json.loads(sys.argv[1])
assert r["rk"][0] == 6, r["rk"]
assert r["xp"][0] == 0 and r["xp"][5] == 75, r["xp"]
assert r["tf"] == 4, r["tf"]
P
finish
