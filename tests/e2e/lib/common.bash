# Shared by the end-to-end scripts: run the game binary headless on a fixture and check results.
# Usage in a test: source "$(dirname "$0")/lib/common.bash" "$1"
set -euo pipefail
GAME=$(realpath "$1")
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TESTS_DIR=$(dirname "$E2E_DIR")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The fixture stands in for the game's first scene: an asset overlay puts it under that name.
FIRST_SCENE=$(sed -n 's/.*First = "\([A-Za-z]*\)".*/\1/p' "$TESTS_DIR/../game/base/SceneNames.h")
[ -n "$FIRST_SCENE" ] || { echo "cannot find the first scene's name in game/base/SceneNames.h" >&2; exit 1; }
FIXTURE="$WORK/overlay"
mkdir -p "$FIXTURE/Scenes"
cp "$TESTS_DIR/fixtures/automation/Fixture.json" "$FIXTURE/Scenes/$FIRST_SCENE.json"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run NAME [game options...] <<< script : runs headless with a fresh data folder; sets
# OUT, ERR and STATUS.
run() {
  local name=$1; shift
  mkdir -p "$WORK/$name"
  cat > "$WORK/$name/script.jks"
  set +e
  "$GAME" --headless --data-dir "$WORK/$name/data" --clock 2026-12-23T09:00:00 --seed 7 \
    --script "$WORK/$name/script.jks" "$@" > "$WORK/$name/out" 2> "$WORK/$name/err"
  STATUS=$?
  set -e
  OUT=$(cat "$WORK/$name/out")
  ERR=$(cat "$WORK/$name/err")
}

expect_status() {
  [ "$STATUS" -eq "$1" ] || fail "$2: exit status $STATUS, wanted $1; stderr: $ERR"
}
expect_err() {
  grep -qF -- "$1" <<< "$ERR" || fail "$2: stderr lacks \"$1\"; stderr: $ERR"
}
expect_out() {
  grep -qF -- "$1" <<< "$OUT" || fail "$2: stdout lacks \"$1\"; stdout: $OUT"
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# start_xvfb : a virtual X server for a window test, on a display it picks itself (-displayfd),
# so window tests side by side never race for one; exports DISPLAY and stops it at exit.
start_xvfb() {
  command -v Xvfb > /dev/null && command -v xdotool > /dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2> /dev/null; rm -rf "$WORK"' EXIT
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || { echo "Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; exit 1; }
  local display=":$(head -n 1 "$WORK/display")"
  for _ in $(seq 100); do xdotool getdisplaygeometry --display "$display" > /dev/null 2>&1 && break; sleep 0.1; done
  export DISPLAY=$display
}

# new_player_menu NAME [TIMEOUT] : prints the script lines that log a new player in as NAME,
# hold the narration to speed it up, close the two first-visit dialogs and settle on the main
# menu. TIMEOUT, when given, bounds every wait-for (window runs under load need longer).
new_player_menu() {
  local name=$1 t=${2:-}
  local w=${t:+ $t}
  printf 'wait-for Button_Login%s\nwait 2\ntype InputField_UserName %s\nclick Button_Login\n' "$w" "$name"
  printf 'wait-for Panel_NarrationTouch%s\nwait 3\npress Panel_NarrationTouch\nwait 1.5\n' "$w"
  printf 'release Panel_NarrationTouch\nwait-for Button_ToBoxRoom %s\nwait 1\n' "${t:-30}"
  printf 'wait-clickable Button_Close%s\nclick Button_Close\n' "$w"
  printf 'wait-clickable Button_Close%s\nclick Button_Close\n' "$w"
  printf 'wait 2\n'
}

# first_open_route <<< TREE_LINES : the first of the map's route buttons (straight, right, left)
# open in a `tree Panel_AdventureUI` dump; prints nothing when none is.
first_open_route() {
  python3 -c '
import json, sys
for line in sys.stdin:
    if line.startswith("{\"name\":\"Panel_AdventureUI\""):
        tree = json.loads(line)
        for name in ("Button_Straight", "Button_TurnRight", "Button_TurnLeft"):
            if any(c["name"] == name and c["active"] for c in tree["children"]):
                print(name)
                break
'
}

# A window game started in the background prints to $WORK/out and $WORK/err, its pid in $game.
# await_line N [TRIES] : waits (TRIES tenths of a second, 600 unless told) until the game has
# printed N lines, i.e. the script reached the screen a step needs; fails if the game ended first.
await_line() {
  local tries=${2:-600}
  for _ in $(seq "$tries"); do
    [ "$(wc -l < "$WORK/out" 2> /dev/null || echo 0)" -ge "$1" ] && return 0
    kill -0 "$game" 2> /dev/null || return 1
    sleep 0.1
  done
  return 1
}
# end_window_game : waits for the window game to end; sets STATUS, OUT and ERR.
end_window_game() {
  set +e
  wait "$game"
  STATUS=$?
  set -e
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}
