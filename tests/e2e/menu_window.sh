#!/usr/bin/env bash
# A new player in a real window under Xvfb, with a real mouse and keyboard from xdotool: a click
# on the name field, a typed name, a click on the login button, the narration held down with
# the mouse, and the main menu reached with the name in the header and in the stored record.
source "$(dirname "$0")/lib/common.bash" "$1"
start_xvfb

# The script waits for the menu (an untouched narration would get there too, but later), then
# checks the header and the record.
cat > "$WORK/window.jks" <<S
wait-for InputField_UserName 60
wait 1
state
wait-clickable Button_Login 60
state
wait-for Panel_NarrationTouch 60
wait 1
state
wait-for Button_ToBoxRoom 60
state
wait 1
expect-text Text_UserName Wind
screenshot $WORK/menu.png
save
S
"$GAME" --data-dir "$WORK/data" --clock 2026-12-23T09:00:00 --seed 7 --script "$WORK/window.jks" \
  > "$WORK/out" 2> "$WORK/err" &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Jewelkin$' | head -n 1) || true
[ -n "$window" ] || { kill $game 2> /dev/null; fail "no game window appeared: $(cat "$WORK/err")"; finish; }
# Each step waits until the script has printed the line that says the screen is ready for it (a
# loaded machine may take long to get there), never for a guessed time.
# The 540 x 960 window shows the 1080 x 1920 layout at half size.
await_line 1 || { kill $game 2> /dev/null; fail "the title screen never came: $(cat "$WORK/err")"; finish; }
xdotool mousemove --window "$window" 270 492 click 1   # the name field
sleep 0.5
xdotool type --delay 80 "Wind"
await_line 2 || { kill $game 2> /dev/null; fail "the typed name never turned the login button on: $(cat "$WORK/err")"; finish; }
xdotool mousemove --window "$window" 270 617 click 1   # the login button
await_line 3 || { kill $game 2> /dev/null; fail "the login click never reached the narration: $(cat "$WORK/err")"; finish; }
# Hold the narration for a few seconds, then let go.
xdotool mousemove --window "$window" 270 480 mousedown 1
sleep 4
xdotool mouseup 1

end_window_game
expect_status 0 "a new player in a window"
expect_out '"un":"Wind"' "the record stored with the typed name"
# Held, the narration ends well before the twenty seconds it takes untouched.
menu_time=$(grep -o '"scenes":\[[^]]*"MainMenu"\][^}]*"time":[0-9.]*' <<< "$OUT" | head -n 1 | sed 's/.*"time"://')
[ -n "$menu_time" ] && awk "BEGIN{exit !($menu_time < 21)}" \
  || fail "the held narration should reach the menu by 21 s, got '$menu_time'"
[ -f "$WORK/menu.png" ] || fail "no screenshot of the menu"
[ -n "${KEEP_SHOT:-}" ] && [ -f "$WORK/menu.png" ] && cp "$WORK/menu.png" "$KEEP_SHOT"
finish
