#!/usr/bin/env bash
# The options panel from the main menu: its choices apply at once, are stored under their own
# key (the save record keeps its own), and are there again after a restart. SHOTS=DIR keeps the
# screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"

to_menu=$(new_player_menu Gale)

run first <<S
$to_menu
click Button_Options
wait-for Slider_Music
wait 1
tree Button_Flashing
click Button_Speed3
click Button_Flashing
tap 500 770
frames 2
wait 1
screenshot $shots/options.png
tree Button_Flashing
tree Slider_Music
click Button_OptionsClose
wait 1
state
S
expect_status 0 "first run"
expect_out '"text":"OFF / オフ"' "the flashing starts off"
expect_out '"text":"ON / オン"' "a tap turns it on"
expect_out '"scenes":["Fader","Dialog","Status","Collection","MainMenu"]' "Close leaves the menu alone"
stored=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['Options'])" "$WORK/first/data/prefs.json")
python3 - "$stored" <<'PY' || fail "stored options: $stored"
import json, sys
o = json.loads(sys.argv[1])
assert o["battle_speed"] == 3 and o["reduced_flashing"] is True, o
assert o["music_volume"] < 80, o  # the tap on the music slider's left part lowered it
PY
grep -q '"D"' "$WORK/first/data/prefs.json" || fail "the save record must stay under its own key"

# From the title screen too, before any login.
run title <<S
wait-for Button_Login
wait 2
click Button_Options
wait-for Slider_Music
click Button_Speed2
click Button_OptionsClose
wait 1
state
S
expect_status 0 "title"
expect_out '"scenes":["Fader","Dialog","Login"]' "title: Close leaves the title alone"
grep -q '"battle_speed\\":2' "$WORK/title/data/prefs.json" || fail "title: the speed chosen there is stored"

# The same data folder again: the stored options are read back without complaint and kept.
set +e
printf 'wait-for Button_Login\nwait 2\n' > "$WORK/again.jks"
"$GAME" --headless --data-dir "$WORK/first/data" --clock 2026-12-23T09:00:00 --seed 7 \
  --script "$WORK/again.jks" > /dev/null 2>&1
set -e
after=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['Options'])" "$WORK/first/data/prefs.json")
[ "$after" = "$stored" ] || fail "options after a restart: $after, before: $stored"
grep -q 'options:' "$WORK/first/data/log.txt" && fail "a restart must read the options without complaint"
finish
