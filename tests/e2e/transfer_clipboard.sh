#!/usr/bin/env bash
# The transfer code through the real X clipboard, in a window under Xvfb: Export puts the code
# on the clipboard (read back with xclip), and a code put on the clipboard by another program
# (split in lines with a line break at the end, as copied from a note) comes into the code
# field with Paste, whole and without the breaks, and is accepted by Import. SHOTS=DIR keeps the
# screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
command -v xclip > /dev/null || { echo "needs xclip (scripts/install-deps)" >&2; exit 1; }

menu() { new_player_menu "$1" 60; }

# Another device's record, headless: its code is what this device gets on the clipboard.
run other < <(menu Gale; echo "save")
expect_status 0 "the other device"
code_of() {
  python3 - "$1" <<'PY'
import json, sys, zlib
body = "JK1-" + json.load(open(sys.argv[1]))["D"]
print(body + "-" + format(zlib.crc32(body.encode()), "08x"))
PY
}
gale=$(code_of "$WORK/other/data/prefs.json")

start_xvfb
# This device, Mika, in a window: Export, then the script waits until the player (this test)
# has closed the code's dialog before it pastes.
{ menu Mika
  cat <<S
click Button_Options
wait 1
click Button_Export
wait 1.5
dialog
screenshot $shots/transfer-export.png
tree Button_Close
wait-clickable Button_Paste 60
click Button_Paste
wait 0.5
text Text_TransferCode
screenshot $shots/transfer-pasted.png
click Button_Import
wait-clickable Button_OK 30
dialog
S
} > "$WORK/window.jks"
"$GAME" --data-dir "$WORK/this" --clock 2026-12-23T09:00:00 --seed 7 --script "$WORK/window.jks" \
  > "$WORK/out" 2> "$WORK/err" &
game=$!
stop() { kill $game 2> /dev/null; fail "$1: $(tail -n 5 "$WORK/err")"; finish; }
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Jewelkin$' | head -n 1) || true
[ -n "$window" ] || stop "no game window appeared"
await_line 2 1200 || stop "the export dialog never came"

# The clipboard holds exactly the code the dialog shows (there in lines of 40).
shown=$(sed -n 1p "$WORK/out" | python3 -c 'import json, sys; m = json.load(sys.stdin)["message"]; print(m.split("\n\n", 1)[1].replace("\n", ""))')
copied=$(timeout 10 xclip -o -selection clipboard) || stop "nothing to read on the clipboard"
[ -n "$copied" ] && [ "$copied" = "$shown" ] || fail "the clipboard holds '${copied:0:60}', the dialog shows '${shown:0:60}'"
[[ "$copied" == JK1-* ]] || fail "the copied code starts '${copied:0:10}'"

# Another program's copy of Gale's code, in lines, takes the clipboard over; then close the dialog
# as a player would, with the mouse (the window shows the 1080 x 1920 layout at half size).
printf '%s\n' "$gale" | fold -w 40 > "$WORK/gale.txt"
xclip -i -quiet -selection clipboard "$WORK/gale.txt" > /dev/null 2>&1 &
xclip_pid=$!
trap 'kill $xclip_pid $xvfb 2> /dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 50); do xclip -o -selection clipboard 2> /dev/null | grep -q . && break; sleep 0.1; done
[ "$(xclip -o -selection clipboard | tr -d '\n')" = "$gale" ] || fail "xclip did not take the clipboard"
read -r x y < <(sed -n 2p "$WORK/out" | python3 -c '
import json, sys
r = json.load(sys.stdin)["rect"]
print(int((r["x"] + r["w"] / 2) / 2), int((r["y"] + r["h"] / 2) / 2))')
xdotool mousemove --window "$window" "$x" "$y" click 1
end_window_game
expect_status 0 "export and paste in a window"
pasted=$(sed -n 3p "$WORK/out" | python3 -c 'import json, sys; print(json.load(sys.stdin)["text"])')
[ "$pasted" = "$gale" ] || fail "the field holds '${pasted:0:60}...' (${#pasted} characters), wanted Gale's code (${#gale})"
expect_out '"message":"Replace this device' "the pasted code is accepted and the player asked"
[ -n "${KEEP_OUT:-}" ] && cp "$WORK/out" "$KEEP_OUT"
finish
