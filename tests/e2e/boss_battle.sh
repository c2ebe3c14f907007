#!/usr/bin/env bash
# The boss of world 1 by the player's path: a stored record at the goal chapter 16, the map walked
# until the warlock shows itself, the boss battle with the three friends and the own monsters,
# every result closed, the map of world 2 again and the stored record read back; then the boss
# rush from the main menu, its new records with their gold keys, "Finish!" and the menu again.
# SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"

record() {  # record FILE BOSS_RUSH_RECORD TUTORIAL_STEP [WORLD CHAPTER BOSS_DAMAGE]
  python3 - "$1" "$2" "$3" "${4:-1}" "${5:-16}" "${6:-0}" <<'PY'
import base64, json, sys, zlib
levels = [70 if i % 4 == 0 else 0 for i in range(99)]
record = {"un": "Land", "wn": int(sys.argv[4]), "cn": int(sys.argv[5]), "bd": int(sys.argv[6]),
          "tf": int(sys.argv[3]), "dc": 1, "ld": [0, 0, 0, 78848],
          "ml": levels, "rk": [70] * 5, "fl": [8, 8, 8], "ky": [0, 0], "br": int(sys.argv[2])}
text = json.dumps(record, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
stored = base64.b64encode(deflate.compress(text) + deflate.flush()).decode("ascii")
json.dump({"D": stored}, open(sys.argv[1], "w"))
PY
}
close() { printf 'wait-clickable Button_Close %s\ndialog\nclick Button_Close\n' "${1:-10}"; }
login() { printf 'wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\nwait 1\n'; }

mkdir -p "$WORK/boss/data"
record "$WORK/boss/data/prefs.json" 0 6
{
  login
  cat <<S
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.7
click Button_Straight
S
  close 15  # the warlock's warning
  cat <<S
wait-for Canvas_Boss 10
wait 2.5
screenshot $shots/boss-entering.png
state
wait 5
screenshot $shots/boss-friend.png
S
  close 240; close; close
  cat <<S
wait 1.5
screenshot $shots/boss-cleared.png
wait-for Panel_AdventureUI 20
wait 1
state
save
text Text_WorldInformation
S
} > "$WORK/boss.jks"
run boss < "$WORK/boss.jks"
expect_status 0 "the boss battle"
expect_out '"title":"Caution!"' "the warlock's warning"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Boss"]' "the boss scene"
expect_out '"title":"Congratulations!","message":"The Warlock Orvaine\nfinally fell down heavily!' "the boss fell"
expect_out '"title":"You Won!","message":"Earned XP / 獲得XP\n\n20,480 XP"' "the boss's XP"
expect_out '"title":"Gold Key"' "the gold key"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Adventure"]' "back on the map"
expect_out '"text":"World  1 - 2\nLake of Nerethis\nネレシスの湖"' "the next world's map"
python3 - "$(grep '^{"un"' <<< "$OUT")" <<'P' || fail "the stored record after the boss: $OUT"
import json, sys
r = json.loads(sys.argv[1])
assert (r["wn"], r["cn"], r["bd"]) == (2, 17, 0), (r["wn"], r["cn"], r["bd"])
assert r["ky"][0] == 1 and r["wc"] == 1 and r["lc"] == 0, (r["ky"], r["wc"], r["lc"])
assert r["xp"][5] == 20480, r["xp"]
P

# The boss rush from the main menu (open once the tutorial is over), with a stored record of 1.
mkdir -p "$WORK/rush/data"
record "$WORK/rush/data/prefs.json" 1 8
{
  login
  cat <<S
wait-clickable Button_ToBossRush 5
click Button_ToBossRush
wait-clickable Button_OK 5
click Button_OK
wait-for Canvas_BossRush 10
wait 8
screenshot $shots/bossrush-fight.png
wait-clickable Button_Close 600
dialog
screenshot $shots/bossrush-record.png
save
S
} > "$WORK/rush.jks"
run rush < "$WORK/rush.jks"
expect_status 0 "the boss rush"
expect_out '"title":"New Record!","message":"You set a new record!\nYou got a Gold Key!' "a new record"
records=$(grep '^{"un"' <<< "$OUT")
python3 - "$records" <<'P' || fail "the stored record at the new record: $records"
import json, sys
r = json.loads(sys.argv[1])
assert r["br"] == 2 and r["ky"][0] == 1, (r["br"], r["ky"])
assert (r["wn"], r["cn"]) == (1, 16), (r["wn"], r["cn"])
P

# A lost boss battle: the friends' bands alone, no own monsters. The damage dealt stays in the record and
# the chapter goes back by one.
mkdir -p "$WORK/lost/data"
record "$WORK/lost/data/prefs.json" 0 6 1 16 0
python3 - "$WORK/lost/data/prefs.json" <<'PY'
import base64, json, sys, zlib
path = sys.argv[1]
stored = json.load(open(path))["D"]
text = zlib.decompress(base64.b64decode(stored), -15)
r = json.loads(text)
r["ml"] = [0] * 99
text = json.dumps(r, separators=(",", ":")).encode("utf-8")
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
json.dump({"D": base64.b64encode(deflate.compress(text) + deflate.flush()).decode("ascii")}, open(path, "w"))
PY
{
  login
  cat <<S
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.7
click Button_Straight
S
  close 15
  printf 'wait-for Canvas_Boss 10\n'
  close 300
  cat <<S
wait-for Panel_AdventureUI 20
wait 1
save
S
} > "$WORK/lost.jks"
run lost < "$WORK/lost.jks"
expect_status 0 "the lost boss battle"
expect_out '"title":"You Lost...","message":"You managed to escape...\n\nなんとか逃げ切った..."' "the loss"
python3 - "$(grep '^{"un"' <<< "$OUT")" <<'P' || fail "the stored record after the loss: $OUT"
import json, sys
r = json.loads(sys.argv[1])
assert (r["wn"], r["cn"], r["lc"], r["wc"]) == (1, 15, 1, 0), (r["wn"], r["cn"], r["lc"], r["wc"])
assert 0 < r["bd"] < 2048, r["bd"]
P

# A boss rush that stays below a stored record of 50: no key, "Finish!" with the count, the menu.
mkdir -p "$WORK/finish/data"
record "$WORK/finish/data/prefs.json" 50 8
{
  login
  cat <<S
wait-clickable Button_ToBossRush 5
click Button_ToBossRush
wait-clickable Button_OK 5
click Button_OK
wait-for Canvas_BossRush 10
S
  close 900
  cat <<S
wait-for Button_ToBossRush 20
wait 1
state
save
S
} > "$WORK/finish.jks"
run finish < "$WORK/finish.jks"
expect_status 0 "the boss rush to its end"
expect_out '"title":"Finish!","message":"The record of this try was ' "the rush's result"
expect_out '"scenes":["Fader","Dialog","Status","Collection","MainMenu"]' "back on the menu"
count=$(grep -o '"title":"Finish!","message":"The record of this try was [0-9]*' <<< "$OUT" | grep -o '[0-9]*$')
python3 - "$(grep '^{"un"' <<< "$OUT")" "${count:--1}" <<'P' || fail "the stored record after the rush: $OUT"
import json, sys
r, count = json.loads(sys.argv[1]), int(sys.argv[2])
assert count >= 1, count
assert (r["br"], r["ky"][0], r["lc"], r["wc"]) == (50, 0, 1, count), (r["br"], r["ky"], r["lc"], r["wc"])
assert (r["wn"], r["cn"]) == (1, 16), (r["wn"], r["cn"])
P

# The final boss of world 4, nearly beaten in earlier tries: its fall leads to the ending.
mkdir -p "$WORK/final/data" "$WORK/final_probe/data"
record "$WORK/final/data/prefs.json" 0 6 4 100 31900
{
  login
  printf 'wait-clickable Button_ToAdventure 5\nclick Button_ToAdventure\n'
  printf 'wait-for Panel_AdventureUI 5\nwait 1.7\n'
} > "$WORK/final_walk.jks"
# The map's draws are seeded by the chapter; the walk is found one crossing at a time: a run shows
# the routes open there and the first of them is taken, until the warlock shows itself.
for _ in 1 2 3 4 5 6 7 8; do
  cp "$WORK/final/data/prefs.json" "$WORK/final_probe/data/prefs.json"
  { cat "$WORK/final_walk.jks"; printf 'tree Panel_AdventureUI\n'; } > "$WORK/probe.jks"
  run final_probe < "$WORK/probe.jks"
  route=$(first_open_route <<< "$OUT")
  [ -n "$route" ] || { fail "no route open on the way to the final boss: $OUT $ERR"; break; }
  printf 'wait-clickable %s 5\nclick %s\nwait 1.5\n' "$route" "$route" >> "$WORK/final_walk.jks"
  cp "$WORK/final/data/prefs.json" "$WORK/final_probe/data/prefs.json"
  { cat "$WORK/final_walk.jks"; printf 'wait 4\ndialog\n'; } > "$WORK/probe.jks"
  run final_probe < "$WORK/probe.jks"
  grep -q '"title":"Caution!"' <<< "$OUT" && break
done
{
  cat "$WORK/final_walk.jks"
  close 15
  cat <<S
wait-for Canvas_Boss 10
wait 6
screenshot $shots/boss-final.png
S
  close 240; close; close
  cat <<S
wait-for Text_Narration 20
wait 3
state
screenshot $shots/boss-ending.png
save
S
} > "$WORK/final.jks"
run final < "$WORK/final.jks"
expect_status 0 "the final boss"
expect_out '"title":"You Won!","message":"Earned XP / 獲得XP\n\n5,000,000 XP"' "the final boss's XP"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Narration"]' "the ending narration"
python3 - "$(grep '^{"un"' <<< "$OUT")" <<'P' || fail "the stored record after the final boss: $OUT"
import json, sys
r = json.loads(sys.argv[1])
assert (r["wn"], r["cn"], r["bd"], r["tf"]) == (5, 101, 0, 7), (r["wn"], r["cn"], r["bd"], r["tf"])
P
finish
