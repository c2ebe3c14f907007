#!/usr/bin/env bash
# The quest step of the tutorial: login over a record at step 4 with one collected monster, the
# menu's quest button, Gale's quest chosen, the collection window's member list filled by its
# recommendation and the battle started from it, the fight won with one tap on the player's
# member, every result dialog closed, the board again with Gale's slot closed, and back to the
# menu, which ends the tutorial. The stored record holds the clear. SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
python3 "$E2E_DIR/lib/record.py" write "$WORK/quest/data" '{"un":"Kin","tf":4,"ml":[0,0,0,0,0,0,0,0,5]}'

{
  cat <<S
wait-clickable Button_Login 10
click Button_Login
wait-for Button_ToQuest 10
wait 1.5
wait-clickable Button_Close 5
click Button_Close
wait-clickable Button_ToQuest 5
click Button_ToQuest
wait 1.5
state
screenshot $shots/quest.png
expect-text EmojiText_EnemiesList1 Target List / 標的リスト:
click Button_Quest1
wait 1.5
click Button_Recommend
wait 0.3
click Button_StartBattle
wait-clickable Button_OK 5
click Button_OK
wait 2
state
wait-for Panel_BattleTips 30
screenshot $shots/quest-battle.png
click BattlePanel_8
wait 60
dialog
screenshot $shots/quest-thanks.png
S
  for i in 1 2 3 4 5 6 7 8; do
    printf 'wait-clickable Button_Close 10\n'
    # The second dialog is the silver key the friend gives.
    [ "$i" = 2 ] && printf 'wait 0.8\nscreenshot %s\n' "$shots/quest-silverkey.png"
    printf 'click Button_Close\nwait 0.4\n'
  done
  cat <<S
wait-for Button_Back 10
wait 1
state
tree Panel_Quest1
screenshot $shots/quest-cleared.png
click Button_Back
wait-for Button_ToQuest 10
wait 1
dialog
save
S
} > "$WORK/quest.jks"
run quest < "$WORK/quest.jks"
expect_status 0 "quest"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Battle"]' "quest: the battle"
expect_out '"title":"Gale\nゲイル","message":"Let'"'"'s do this again sometime!' "quest: the friend's thanks"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Quest"],"lock_count":0' "quest: back on the board"
expect_out '"name":"Button_Quest1","active":false' "quest: the cleared slot is closed"
expect_out "Tutorial is over." "menu: the tutorial ends after the quest step"
record=$(grep '^{"un"' <<< "$OUT" | tail -1)
python3 - "$record" <<'P' || fail "quest: the stored record: $record"
import json, sys
r = json.loads(sys.argv[1])
assert r["qc"] == 1, r["qc"]
assert r["fl"][0] == 2 and r["fl"][1:] == [1, 1], r["fl"]
assert r["ky"][1] == 1, r["ky"]
assert r["wc"] == 1, r["wc"]
# Cleared at 09:00 on 23 December 2026: hour number 2026 * 8784 + 357 * 24 + 9 - 2018 * 8784.
assert r["ld"][0] == 8 * 8784 + 357 * 24 + 9, r["ld"]
assert r["tf"] == 6, r["tf"]
P
finish
