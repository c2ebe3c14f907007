#!/usr/bin/env bash
# The game's core loop for a new player: login, the opening, three bronze boxes, a look at the
# collection, then the map of chapter 1 walked to its first encounter (a turn, a straight step and
# a silver key on the way), the party taken by recommendation, the battle won by sending a member
# in, every result closed and the map again at chapter 2, read from the stored record; one more
# step, then back to the menu with the tutorial's bonus. A second run opens a stored record at
# chapter 8, whose first crossing gives a hint; a third one at world 1's goal chapter walks into
# the warlock's approach (the map panel and its back button hidden) and on to the boss battle.
# SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"

close() { printf 'wait-clickable Button_Close 10\nclick Button_Close\n'; }
box() { printf 'wait-clickable Button_BronzeBox 5\nclick Button_BronzeBox\nwait 2.3\n'; close; printf 'wait 0.6\n'; }

# From a fresh record to the member list of chapter 1's first encounter.
to_encounter() {
  cat <<'S'
wait-for Button_Login
wait 1
type InputField_UserName Gale
click Button_Login
wait-for Panel_NarrationTouch
wait 1
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
S
  close; close
  printf 'wait 1\nclick Button_ToBoxRoom\n'
  box; box; box
  printf 'wait-clickable Button_Back 5\nclick Button_Back\nwait-for Button_ToBoxRoom 10\n'
  close
  printf 'wait-clickable Button_ToCollection 5\nclick Button_ToCollection\n'
  printf 'wait-clickable Button_CloseCollection 5\nclick Button_CloseCollection\n'
  close
  cat <<S
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.5
tree Panel_AdventureUI
text Text_WorldInformation
wait-clickable Button_TurnRight 5
click Button_TurnRight
wait 0.25
screenshot $shots/adventure-turn.png
state
wait 1.2
tree Panel_AdventureUI
click Button_Straight
wait 1
dialog
S
  close
  cat <<S
wait 0.5
wait-clickable Button_Straight 5
click Button_Straight
wait-clickable Button_Recommend 10
screenshot $shots/adventure-encounter.png
state
click Button_Recommend
wait 0.5
click Button_StartBattle
wait-clickable Button_OK 5
click Button_OK
wait-for Panel_BattleField 10
wait 1
tree Panel_BattleStatus
S
}

# The first run stops at the battle's start to learn which member the party put first.
to_encounter > "$WORK/to_encounter.jks"
run first < "$WORK/to_encounter.jks"
expect_status 0 "to the encounter"
expect_out '{"name":"Text_WorldInformation","text":"World  1 - 1\nForest of Orvaine\nオルヴェインの森"}' "the map: the world's name"
# Chapter 1: only the right turn at the first crossing; input locked while turning.
grep '"name":"Panel_AdventureUI"' <<< "$OUT" | head -n 1 | grep -q '"name":"Button_TurnLeft","active":false' \
  || fail "chapter 1's first crossing has no left turn"
expect_out '"lock_count":1' "the turn locks input"
expect_out '"title":"Silver Key"' "a silver key on the way"
expect_out '"scenes":["Fader","Dialog","Status","Collection"]' "the map has gone behind the collection"
member=$(grep -o '"name":"BattlePanel_[0-9]*"' <<< "$OUT" | head -n 1 | sed 's/.*_\([0-9]*\)"/\1/')
[ -n "$member" ] || { fail "no battle panel of a member: $OUT"; finish; }

# Every result dialog closed, however many jewels the battle brought; then the map again.
{
  to_encounter
  cat <<S
wait-clickable BattlePanel_$member 20
click BattlePanel_$member
wait-clickable Button_Close 90
dialog
S
  for _ in 1 2 3 4 5 6 7 8; do close; printf 'wait 0.3\n'; done
  cat <<S
wait-for Panel_AdventureUI 10
wait 1.5
state
save
screenshot $shots/adventure-after-battle.png
tree Panel_AdventureUI
click Button_Straight
wait 1.2
tree Panel_AdventureUI
click Button_Back
wait-for Button_ToBoxRoom 10
dialog
S
  close
  printf 'wait 1\nsave\n'
} > "$WORK/loop.jks"
run loop < "$WORK/loop.jks"
expect_status 0 "the loop"
expect_out '"title":"You Won!"' "the battle won"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Adventure"]' "back on the map"
expect_out '"title":"Tutorial\nチュートリアル","message":"You survived from\nyour first adventure!\nYou got the bonus: 125 XP' "the back button's bonus"
records=$(grep '^{"un"' <<< "$OUT")
python3 - "$(sed -n 1p <<< "$records")" "$(sed -n 2p <<< "$records")" <<'P' || fail "the stored records: $records"
import json, sys
after_battle, after_back = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert after_battle["cn"] == 2, after_battle["cn"]
assert after_battle["wc"] == 1 and after_battle["lc"] == 0, (after_battle["wc"], after_battle["lc"])
assert after_battle["ky"][1] == 1, after_battle["ky"]
assert sum(after_battle["xp"]) > 0, after_battle["xp"]
assert after_battle["tf"] == 2, after_battle["tf"]
assert after_back["tf"] == 3, after_back["tf"]
assert after_back["xp"][5] == after_battle["xp"][5] + 125, (after_back["xp"], after_battle["xp"])
assert after_back["cn"] == 2, after_back["cn"]
P

# A stored record at chapter 8: its first crossing hints at the right.
mkdir -p "$WORK/hint/data"
python3 - "$WORK/hint/data/prefs.json" <<'PY'
import base64, json, sys, zlib
record = {"un": "Flow", "wn": 1, "cn": 8, "tf": 3, "dc": 1, "ld": [0, 0, 0, 78848]}
text = json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
stored = base64.b64encode(deflate.compress(text) + deflate.flush()).decode("ascii")
json.dump({"D": stored}, open(sys.argv[1], "w"))
PY
{
  printf 'wait-for Button_Login\nwait 1\nclick Button_Login\nwait-for Button_ToBoxRoom 30\nwait 1\n'
  close
  cat <<S
wait 1
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.7
expect-text EmojiText_Notice You felt that something glittered from the right.
screenshot $shots/adventure-hint.png
wait 1
tree Panel_AdventureUI
S
} > "$WORK/hint.jks"
run hint < "$WORK/hint.jks"
expect_status 0 "the hint"
grep '"name":"Panel_AdventureUI"' <<< "$OUT" | grep -q '"name":"Button_Straight","active":true' \
  || fail "chapter 8's first crossing has every route"

# The goal chapter: the first step meets the warlock.
store_record() {
  python3 - "$1" "$2" <<'PY'
import base64, json, sys, zlib
record = json.loads(sys.argv[2])
text = json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
stored = base64.b64encode(deflate.compress(text) + deflate.flush()).decode("ascii")
json.dump({"D": stored}, open(sys.argv[1], "w"))
PY
}
mkdir -p "$WORK/boss/data"
store_record "$WORK/boss/data/prefs.json" \
  "{\"un\":\"Land\",\"wn\":1,\"cn\":16,\"tf\":8,\"dc\":1,\"ld\":[0,0,0,78848],\"ml\":[5,5,0,0,0,0,0,0,5]}"
cat > "$WORK/boss.jks" <<S
wait-for Button_Login
wait 1
click Button_Login
wait-for Button_ToBoxRoom 30
wait 2
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.7
click Button_Straight
wait 1
tree Canvas_Adventure
wait-clickable Button_Close 10
dialog
screenshot $shots/adventure-boss.png
click Button_Close
wait 2
state
S
run boss < "$WORK/boss.jks"
expect_status 0 "the boss approach"
grep '"name":"Canvas_Adventure"' <<< "$OUT" | grep -q '"name":"Panel_Adventure","active":false' \
  || fail "the map panel (and its back button) is hidden on the way to the boss"
expect_out '"title":"Caution!","message":"The Warlock Orvaine\nrevealed its presence!\n\n魔王オルヴェインが\nその姿を現した！"' "the warlock's warning"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Boss"]' "the boss battle after the warning"
finish
