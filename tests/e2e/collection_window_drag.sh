#!/usr/bin/env bash
# The collection in a real window under Xvfb, scrolled by a real mouse: a drag upwards moves the
# grid with the pointer and keeps it gliding after the button is let go, and the wheel moves it
# on. The script reaches the collection from the menu with a stored record, then waits while
# xdotool works the mouse.
source "$(dirname "$0")/lib/common.bash" "$1"
start_xvfb

# A stored record at the "check your jewels" step with the whole roster collected.
mkdir -p "$WORK/data"
python3 - "$WORK/data/prefs.json" <<'P'
import base64, json, sys, zlib
record = {"un": "Flow", "wn": 1, "cn": 1, "tf": 1, "bd": 0, "xp": [0, 0, 0, 0, 0, 0],
          "rk": [5, 5, 5, 5, 5], "ml": [1 + i % 5 for i in range(100)],
          "ru": list(range(10)), "ky": [0, 0], "fl": [1, 1, 1],
          "ld": [78848, 78848, 78848, 3285], "qc": 0, "bx": [0, 0, 3], "wc": 0, "lc": 0,
          "br": 0, "dc": 1}
d = zlib.compressobj(6, zlib.DEFLATED, -15)
packed = d.compress(json.dumps(record, separators=(",", ":")).encode()) + d.flush()
json.dump({"D": base64.b64encode(packed).decode()}, open(sys.argv[1], "w"))
P

cat > "$WORK/drag.jks" <<S
wait-clickable Button_Login 60
click Button_Login
wait-for Button_ToCollection 20
wait 1.5
wait-clickable Button_Close 10
click Button_Close
wait-clickable Button_ToCollection 10
click Button_ToCollection
wait-clickable Button_CloseCollection 10
tree Content_Collection
screenshot $WORK/ready.png
wait 12
tree Content_Collection
S
"$GAME" --data-dir "$WORK/data" --clock 2026-12-23T09:00:00 --seed 7 --script "$WORK/drag.jks" \
  > "$WORK/out" 2> "$WORK/err" &
game=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Jewelkin$' | head -n 1) || true
[ -n "$window" ] || { kill $game 2> /dev/null; fail "no game window appeared: $(cat "$WORK/err")"; finish; }
for _ in $(seq 900); do [ -f "$WORK/ready.png" ] && break; sleep 0.1; done
[ -f "$WORK/ready.png" ] || { kill $game 2> /dev/null; fail "the collection never opened: $(cat "$WORK/err")"; finish; }
sleep 0.5
# A quick upward drag over the grid (the window is 540 x 960), then two wheel notches down.
xdotool mousemove --window "$window" 270 760
xdotool mousedown 1
for y in 730 700 670 640 610 580 550 520 490 460; do
  xdotool mousemove --window "$window" 270 $y
  sleep 0.02
done
xdotool mouseup 1
sleep 2
xdotool mousemove --window "$window" 270 500 click 5 click 5

end_window_game
expect_status 0 "collection in a window"
tops=$(grep -o '^{"name":"Content_Collection","active":true,"rect":{"x":[-0-9.]*,"y":[-0-9.]*' "$WORK/out" \
  | sed 's/.*"y"://')
before=$(sed -n 1p <<< "$tops")
after=$(sed -n 2p <<< "$tops")
[ -n "$before" ] && [ -n "$after" ] || fail "no grid positions: $OUT"
echo "grid top from $before to $after"
# The pointer moved 300 pixels (600 reference units); the glide and the wheel add to that.
awk "BEGIN{exit !($before - $after > 650)}" || fail "the grid moved from $before to $after only"
finish
