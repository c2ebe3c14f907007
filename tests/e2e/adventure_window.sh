#!/usr/bin/env bash
# The map in a real window under Xvfb, walked with a real mouse from xdotool: a stored record at
# chapter 8 is logged in and taken to the map by the script; once the map is up (its screenshot
# is the sign), a click on the right turn runs the turn and the straight step, which at this
# chapter meets three wild monsters: the map leaves and the collection opens its member list.
source "$(dirname "$0")/lib/common.bash" "$1"
start_xvfb

mkdir -p "$WORK/data"
python3 - "$WORK/data/prefs.json" <<'PY'
import base64, json, sys, zlib
record = {"un": "Flow", "wn": 1, "cn": 8, "tf": 3, "dc": 1, "ld": [0, 0, 0, 78848],
          "ml": [5, 5, 0, 0, 0, 0, 0, 0, 5]}
text = json.dumps(record, separators=(",", ":")).encode("utf-8")
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
stored = base64.b64encode(deflate.compress(text) + deflate.flush()).decode("ascii")
json.dump({"D": stored}, open(sys.argv[1], "w"))
PY
cat > "$WORK/window.jks" <<S
wait-for Button_Login 20
wait 1
click Button_Login
wait-for Button_ToBoxRoom 30
wait 1
wait-clickable Button_Close 10
click Button_Close
wait 1
wait-clickable Button_ToAdventure 10
click Button_ToAdventure
wait-clickable Button_TurnRight 10
wait 1.7
tree Panel_AdventureUI
screenshot $WORK/map.png
wait-clickable Button_Recommend 40
state
S
"$GAME" --data-dir "$WORK/data" --clock 2026-12-23T09:00:00 --seed 7 --script "$WORK/window.jks" \
  > "$WORK/out" 2> "$WORK/err" &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Jewelkin$' | head -n 1) || true
[ -n "$window" ] || { kill $game 2> /dev/null; fail "no game window appeared: $(cat "$WORK/err")"; finish; }
for _ in $(seq 600); do [ -f "$WORK/map.png" ] && break; sleep 0.1; done
[ -f "$WORK/map.png" ] || { kill $game 2> /dev/null; fail "the map never came up: $(cat "$WORK/err")"; finish; }
sleep 0.5
# The 540 x 960 window shows the 1080 x 1920 layout at half size: the right turn's centre is at
# (870, 1420) of the layout.
xdotool mousemove --window "$window" 435 710 click 1

end_window_game
expect_status 0 "the map in a window"
grep '"name":"Panel_AdventureUI"' <<< "$OUT" | grep -q '"name":"Button_TurnRight","active":true' \
  || fail "chapter 8's first crossing offers the right turn"
expect_out '"scenes":["Fader","Dialog","Status","Collection"]' "the encounter: the map gone, the member list open"
finish
