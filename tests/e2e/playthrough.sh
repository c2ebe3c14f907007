#!/usr/bin/env bash
# A new player's whole game on one fresh data folder with a fixed clock and seed: the title, a name,
# login, the opening narration, the main menu's tutorial in its order (bronze boxes until three
# kinds, the collection, the first adventure and its won battle, a skill rank-up, a won quest, the
# end of the tutorial), the daily bonus when the clock reaches the next day, then a world boss from
# a prepared record, the ending after the final world, the boss rush and a reset at the title.
# After each stage the stored record is read with `save` and the fields the stage changes are
# checked. Each launch goes on from the record the one before left. SHOTS=DIR keeps screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
DATA="$WORK/player/data"
CLOCK=2026-12-23T09:00:00
stages=0
PREV=

close() { printf 'wait-clickable Button_Close %s\nclick Button_Close\nwait 0.4\n' "${1:-10}"; }
login() { printf 'wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\nwait 1.5\n'; }
# Closes result dialogs until the object $1 shows (at most $2 of them).
close_until() {
  local i
  for ((i = 0; i < $2; i++)); do printf 'wait-clickable Button_Close 10\nclick Button_Close\nwait 0.4\n'; done
}

# play NAME [--clock T]: runs the script on stdin over the player's data folder.
play() {
  local name=$1; shift
  mkdir -p "$WORK/$name"
  cat > "$WORK/$name/script.jks"
  set +e
  "$GAME" --headless --data-dir "$DATA" --clock "$CLOCK" --seed 7 ${SIZE:+--size "$SIZE"} \
    --script "$WORK/$name/script.jks" "$@" > "$WORK/$name/out" 2> "$WORK/$name/err"
  STATUS=$?
  set -e
  OUT=$(cat "$WORK/$name/out")
  ERR=$(cat "$WORK/$name/err")
}
# check STAGE PYTHON: runs PYTHON with r = the last stored record printed, rs = every one printed
# and prev = the last one of the stage before (or None); counts the stage as passed when the run and the check both succeeded.
check() {
  local stage=$1 code=$2 records
  records=$(grep '^{"un"' <<< "$OUT" || true)
  if [ "$STATUS" -ne 0 ]; then fail "$stage: exit status $STATUS; stderr: $(tail -5 <<< "$ERR")"; return; fi
  if python3 - "$records" "$code" "$PREV" <<'P'; then stages=$((stages + 1)); echo "stage passed: $stage"; else fail "$stage: the stored record: $(tail -1 <<< "$records" | cut -c1-400)"; fi
import json, sys
lines = [l for l in sys.argv[1].splitlines() if l]
assert lines, "no record printed"
r = json.loads(lines[-1])
rs = [json.loads(l) for l in lines]
prev = json.loads(sys.argv[3]) if sys.argv[3] else None
exec(sys.argv[2])
P
  PREV=$(tail -1 <<< "$records")
}

# 1. The title with no stored name, a name typed, login, the narration held to speed it up, and
#    the menu at tutorial step 0.
play opening <<S
wait-for Button_Login
wait 1
tree Button_Login
screenshot $shots/title.png
type InputField_UserName Gale
click Button_Login
wait-for Panel_NarrationTouch
wait 2
screenshot $shots/narration.png
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
wait 1
dialog
screenshot $shots/menu-tutorial.png
save
S
expect_out '"name":"Button_Login","active":true' "title: the login button"
grep -q '"interactable":false' <<< "$(sed -n 1p <<< "$OUT")" || fail "title: login starts off with no name"
expect_out '"title":"Tutorial\nチュートリアル"' "menu: the first tutorial dialog"
check "title, name, login, narration" '
assert r["un"] == "Gale" and r["tf"] == 0, (r["un"], r["tf"])
assert r["dc"] == 1 and r["wn"] == 1 and r["cn"] == 1, r'

# 2. Bronze boxes until three kinds are owned; the menu moves the tutorial on.
{
  login; close; close
  printf 'wait-clickable Button_ToBoxRoom 5\nclick Button_ToBoxRoom\nwait 1.5\nscreenshot %s\n' "$shots/boxroom.png"
  for i in 1 2 3; do
    printf 'wait-clickable Button_BronzeBox 5\nclick Button_BronzeBox\nwait 2.3\n'
    [ "$i" = 1 ] && printf 'dialog\nscreenshot %s\n' "$shots/boxroom-jewel.png"
    close
  done
  printf 'wait-clickable Button_Back 5\nclick Button_Back\nwait-for Button_ToBoxRoom 10\nwait 1\ndialog\nsave\n'
} > "$WORK/boxes.jks"; play boxes < "$WORK/boxes.jks"
expect_out '"title":"NEW!"' "boxes: a new jewel"
check "box room until three kinds" '
assert sum(1 for l in r["ml"] if l > 0) >= 3, r["ml"]
assert r["bx"] == [0, 0, 3], r["bx"]
assert r["tf"] == 1, r["tf"]'

# 3. The collection looked at and closed.
{
  login; close
  cat <<S
wait-clickable Button_ToCollection 5
click Button_ToCollection
wait 1.5
screenshot $shots/collection.png
wait-clickable Button_CloseCollection 5
click Button_CloseCollection
wait 1.5
dialog
save
S
} > "$WORK/collection.jks"; play collection < "$WORK/collection.jks"
expect_out "Let's go on an adventure!" "collection: the adventure step next"
check "collection" '
assert r["tf"] == 2, r["tf"]'

# 4. The first adventure: a turn, a silver key, the first encounter, the battle won by sending the
#    first member in, every result closed, the map of chapter 2, then back with the bonus.
to_battle() {
  login; close
  cat <<S
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.5
screenshot $shots/adventure.png
wait-clickable Button_TurnRight 5
click Button_TurnRight
wait 1.45
click Button_Straight
wait 1
S
  close
  cat <<S
wait 0.5
wait-clickable Button_Straight 5
click Button_Straight
wait-clickable Button_Recommend 10
screenshot $shots/adventure-members.png
click Button_Recommend
wait 0.5
click Button_StartBattle
wait-clickable Button_OK 5
dialog
click Button_OK
wait-for Panel_BattleField 10
wait 1
tree Panel_BattleStatus
S
}
# The party's first member is learnt on a copy of the record.
cp -r "$DATA" "$WORK/player/saved"
to_battle > "$WORK/probe.jks"; play probe < "$WORK/probe.jks"
member=$(grep -o '"name":"BattlePanel_[0-9]*"' <<< "$OUT" | head -n 1 | sed 's/.*_\([0-9]*\)"/\1/' || true)
rm -rf "$DATA" && mv "$WORK/player/saved" "$DATA"
[ -n "$member" ] || fail "adventure: no member's battle panel: $(tail -3 <<< "$ERR")"
{
  to_battle
  printf 'screenshot %s\nwait-clickable BattlePanel_%s 20\nclick BattlePanel_%s\n' "$shots/battle.png" "$member" "$member"
  printf 'wait-clickable Button_Close 90\ndialog\nscreenshot %s\n' "$shots/battle-won.png"
  close_until Panel_AdventureUI 8
  cat <<S
wait-for Panel_AdventureUI 10
wait 1.5
save
click Button_Back
wait-for Button_ToBoxRoom 10
wait 1
dialog
save
S
} > "$WORK/adventure.jks"; play adventure < "$WORK/adventure.jks"
expect_out '"title":"You Won!"' "adventure: the battle won"
expect_out 'You got the bonus: 125 XP' "adventure: the first adventure's bonus"
check "adventure and a won battle" '
won, back = rs[-2], rs[-1]
assert won["cn"] == 2 and won["wc"] == 1 and won["lc"] == 0, (won["cn"], won["wc"], won["lc"])
assert won["ky"][1] == 1, won["ky"]
assert sum(won["xp"]) > 0, won["xp"]
assert back["tf"] == 3 and back["xp"][5] == won["xp"][5] + 125, (back["tf"], back["xp"], won["xp"])'

# 5. A skill rank-up: Wood's missing XP paid from the pool.
{
  login; close
  cat <<S
wait-clickable Button_ToSkill 5
click Button_ToSkill
wait 1.5
screenshot $shots/skill.png
text Text_Rank_Wood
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
text Text_Rank_Wood
save
click Button_Back
wait-for Button_ToSkill 10
wait 1
dialog
save
S
} > "$WORK/skill.jks"; play skill < "$WORK/skill.jks"
expect_out 'has upgraded!' "skill: the rank-up dialog"
expect_out "Let's cooperate" "skill: the quest step next"
check "skill rank-up" '
assert r["xp"][5] < prev["xp"][5], (r["xp"], prev["xp"])
assert r["rk"][0] == 6 and r["rk"][1:] == [5, 5, 5, 5], r["rk"]
assert r["tf"] == 4, r["tf"]'

# 6. A won quest: Gale's, the party by recommendation, the fight won by sending the first member
#    in, every result closed; back at the menu the tutorial is over.
to_quest() {
  login; close
  cat <<S
wait-clickable Button_ToQuest 5
click Button_ToQuest
wait 1.5
screenshot $shots/quest.png
click Button_Quest1
wait 1.5
click Button_Recommend
wait 0.3
click Button_StartBattle
wait-clickable Button_OK 5
click Button_OK
wait-for Panel_BattleTips 30
tree Panel_BattleStatus
S
}
cp -r "$DATA" "$WORK/player/saved"
to_quest > "$WORK/probe.jks"; play probe < "$WORK/probe.jks"
member=$(grep -o '"name":"BattlePanel_[0-9]*"' <<< "$OUT" | head -n 1 | sed 's/.*_\([0-9]*\)"/\1/' || true)
rm -rf "$DATA" && mv "$WORK/player/saved" "$DATA"
[ -n "$member" ] || fail "quest: no member's battle panel: $(tail -3 <<< "$ERR")"
{
  to_quest
  printf 'screenshot %s\nclick BattlePanel_%s\nwait-clickable Button_Close 90\ndialog\n' "$shots/quest-battle.png" "$member"
  for i in 1 2 3 4 5 6 7 8; do close; done
  cat <<S
wait-for Button_Back 10
wait 1
save
click Button_Back
wait-for Button_ToQuest 10
wait 1
dialog
save
S
} > "$WORK/quest.jks"; play quest < "$WORK/quest.jks"
expect_out "Let's do this again sometime!" "quest: the friend's thanks"
expect_out "Tutorial is over." "quest: the end of the tutorial"
check "a won quest and the end of the tutorial" '
assert r["qc"] == 1 and r["fl"][0] == 2, (r["qc"], r["fl"])
assert r["wc"] == prev["wc"] + 1, (r["wc"], prev["wc"])
assert r["ky"][1] == prev["ky"][1] + 1, (r["ky"], prev["ky"])
assert r["tf"] == 6, r["tf"]'

# 7. The next day: the clock moved while the menu is open, the box room visited and left; the menu
#    pays the daily bonus (the value of the collection) and a gold key.
{
  login
  cat <<S
clock 2026-12-24T09:30:00
wait-clickable Button_ToBoxRoom 5
click Button_ToBoxRoom
wait 1.5
click Button_Back
wait-for Button_ToBoxRoom 10
wait 1
dialog
screenshot $shots/menu-daily-bonus.png
save
S
} > "$WORK/day2.jks"; play day2 < "$WORK/day2.jks"
expect_out '★Daily bonus★' "day 2: the daily bonus"
check "daily bonus on the next day" '
assert r["dc"] == prev["dc"] + 1, (r["dc"], prev["dc"])
assert r["ky"][0] == prev["ky"][0] + 1, (r["ky"], prev["ky"])
assert r["xp"][5] >= prev["xp"][5], (r["xp"], prev["xp"])
assert r["ld"][3] > prev["ld"][3], (r["ld"], prev["ld"])'

# A prepared record over the player's own: strong monsters at the goal chapter of a world.
prepare() {  # prepare WORLD CHAPTER BOSS_DAMAGE TUTORIAL_STEP BOSS_RUSH_RECORD
  python3 - "$DATA/prefs.json" "$@" <<'PY'
import base64, json, sys, zlib
w, c, bd, tf, br = (int(a) for a in sys.argv[2:])
record = {"un": "Gale", "wn": w, "cn": c, "bd": bd, "tf": tf, "dc": 2, "ld": [0, 0, 0, 78849],
          "ml": [70 if i % 4 == 0 else 0 for i in range(99)], "rk": [70] * 5, "fl": [8, 8, 8],
          "ky": [0, 0], "br": br}
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
raw = deflate.compress(json.dumps(record, separators=(",", ":")).encode()) + deflate.flush()
json.dump({"D": base64.b64encode(raw).decode()}, open(sys.argv[1], "w"))
PY
}
boss_fight() {  # the warning, the fight, the fall (the record read over its dialog), its results
  close 15
  printf 'wait-for Canvas_Boss 10\nwait 6\nscreenshot %s\n' "$shots/$1.png"
  printf 'wait-clickable Button_Close 240\ndialog\nsave\nclick Button_Close\n'
  close; close
}

# 8. The boss of world 1 from a prepared record at its goal chapter: the map walked to the
#    warlock, the fight won, the map of world 2.
prepare 1 16 0 6 0
{
  login
  printf 'wait-clickable Button_ToAdventure 5\nclick Button_ToAdventure\nwait-for Panel_AdventureUI 5\nwait 1.7\nclick Button_Straight\n'
  boss_fight boss
  printf 'wait-for Panel_AdventureUI 20\nwait 1\nsave\n'
} > "$WORK/boss.jks"; play boss < "$WORK/boss.jks"
expect_out '"title":"Congratulations!"' "boss: the warlock fell"
check "a world boss" '
assert rs[0]["wn"] == 2, ("the won world is stored before its dialogs close", rs[0]["wn"])
assert (r["wn"], r["cn"], r["bd"]) == (2, 17, 0), (r["wn"], r["cn"], r["bd"])
assert r["ky"][0] == 1 and r["wc"] == 1, (r["ky"], r["wc"])'

# 9. The final world's boss, nearly beaten before: its fall leads to the ending. The map's draws
#    are seeded by the chapter, so the way there is found one crossing at a time on a copy.
prepare 4 100 31900 6 0
cp "$DATA/prefs.json" "$WORK/final.prefs"
login > "$WORK/final_walk.jks"
printf 'wait-clickable Button_ToAdventure 5\nclick Button_ToAdventure\nwait-for Panel_AdventureUI 5\nwait 1.7\n' >> "$WORK/final_walk.jks"
for _ in 1 2 3 4 5 6 7 8; do
  cp "$WORK/final.prefs" "$DATA/prefs.json"
  { cat "$WORK/final_walk.jks"; printf 'tree Panel_AdventureUI\n'; } > "$WORK/probe.jks"
  play probe < "$WORK/probe.jks"
  route=$(first_open_route <<< "$OUT")
  [ -n "$route" ] || { fail "final: no route open on the way to the boss: $(tail -3 <<< "$ERR")"; break; }
  printf 'wait-clickable %s 5\nclick %s\nwait 1.5\n' "$route" "$route" >> "$WORK/final_walk.jks"
  cp "$WORK/final.prefs" "$DATA/prefs.json"
  { cat "$WORK/final_walk.jks"; printf 'wait 4\ndialog\n'; } > "$WORK/probe.jks"
  play probe < "$WORK/probe.jks"
  grep -q '"title":"Caution!"' <<< "$OUT" && break
done
cp "$WORK/final.prefs" "$DATA/prefs.json"
{
  cat "$WORK/final_walk.jks"
  boss_fight boss-final
  printf 'wait-for Text_Narration 20\nwait 3\nstate\nscreenshot %s\nsave\n' "$shots/ending.png"
} > "$WORK/final.jks"; play final < "$WORK/final.jks"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Narration"]' "final: the ending narration"
check "the ending after the final world" '
assert (rs[0]["wn"], rs[0]["tf"]) == (5, 7), ("stored before the dialogs close", rs[0]["wn"], rs[0]["tf"])
assert (r["wn"], r["cn"], r["bd"], r["tf"]) == (5, 101, 0, 7), (r["wn"], r["cn"], r["bd"], r["tf"])'

# 10. After the ending the menu opens the boss rush: a run of fights until the party falls, its
#     new record and the gold key it brings.
{
  login
  cat <<S
dialog
wait-clickable Button_Close 5
click Button_Close
wait 0.4
wait-clickable Button_Close 5
click Button_Close
wait 1
save
wait-clickable Button_ToBossRush 5
click Button_ToBossRush
wait-clickable Button_OK 5
click Button_OK
wait-for Canvas_BossRush 10
wait 8
screenshot $shots/bossrush.png
wait-clickable Button_Close 600
dialog
screenshot $shots/bossrush-record.png
save
S
} > "$WORK/rush.jks"; play rush < "$WORK/rush.jks"
expect_out 'Boss rush mode was added!' "rush: the menu announces it"
expect_out '"title":"New Record!"' "rush: a new record"
check "the boss rush" '
assert rs[0]["tf"] == 8, rs[0]["tf"]
assert r["br"] > prev["br"] and r["ky"][0] == prev["ky"][0] + 1, (r["br"], r["ky"], prev["br"], prev["ky"])'

# 11. A reset at the title, asked twice: the stored record is a new game's, and a new player's
#     title (no name, login off) follows.
cat > "$WORK/reset.jks" <<S
wait-clickable Button_Reset 10
click Button_Reset
wait-clickable Button_OK 5
dialog
click Button_OK
wait-clickable Button_OK 5
dialog
click Button_OK
wait-clickable Button_Close 5
dialog
screenshot $shots/reset.png
click Button_Close
wait 1
save
S
play reset < "$WORK/reset.jks"
expect_out 'Reset is complete.' "reset: the last dialog"
check "a reset" '
assert r["tf"] == 0 and r["wn"] == 1 and r["cn"] == 1 and r["br"] == 0, r
assert r["ml"] == [0] * len(r["ml"]) and r["bx"] == [0, 0, 0] and r["ky"] == [0, 0], r'

echo "playthrough: $stages of 11 stages passed"
[ "$stages" -eq 11 ] || fail "only $stages of 11 stages passed"
finish
