#!/usr/bin/env bash
# A real window under Xvfb and a real mouse click from xdotool: the button reacts, and the
# screenshot the script takes afterwards shows it.
source "$(dirname "$0")/lib/common.bash" "$1"
command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2> /dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do xdotool getdisplaygeometry --display "$display" > /dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

# The script keeps the window open long enough for the click (generously: a loaded machine is
# slow to find the window), then checks and photographs it.
cat > "$WORK/window.jks" <<S
wait-for Button_Count
wait 10
expect-text Text_Count Taps: 1
screenshot $WORK/window.png
S
"$GAME" --data-dir "$WORK/data" --assets-overlay "$FIXTURE" --script "$WORK/window.jks" \
  > "$WORK/out" 2> "$WORK/err" &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Jewelkin$' | head -n 1) || true
[ -n "$window" ] || { kill $game 2> /dev/null; fail "no game window appeared: $(cat "$WORK/err")"; finish; }
sleep 1
# Button_Count sits at reference (290, 600) from the top left: (145, 300) in the 540 x 960 window.
xdotool mousemove --window "$window" 145 300 click 1

end_window_game
expect_status 0 "real click in a window"
[ -f "$WORK/window.png" ] || fail "no screenshot"
if [ -f "$WORK/window.png" ]; then
  [ "$(identify -format '%w x %h' "$WORK/window.png")" = "540 x 960" ] || fail "window screenshot size"
  [ -n "${KEEP_SHOT:-}" ] && cp "$WORK/window.png" "$KEEP_SHOT"
fi
finish
