#!/usr/bin/env bash
# A real window under a virtual X server: a mouse click on the gallery's tap button must change
# what the window shows (the tap counter below the scroll view).
set -euo pipefail
game="$(realpath "$1")"
for tool in xvfb-run xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
game="$1"; work="$2"
JEWELKIN_GALLERY=1 "$game" --data-dir "$work/data" >"$work/game.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wid=""
for _ in $(seq 1 100); do
  wid="$(xdotool search --name '^Jewelkin$' 2>/dev/null | head -1 || true)"
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no game window"; cat "$work/game.log"; exit 1; }
# The counter text sits at reference (0, -750) of 1080 x 1920: 60 reference units tall.
# A capture that hangs (a busy X server) is retried rather than waited on for ever.
region() { for _ in 1 2 3; do timeout 10 import -window "$wid" -crop 460x40+40+835 +repage "$1" && return 0; done; return 1; }
sleep 1
region "$work/before.png"
# The tap button is centred at reference (-250, -870): pixel (145, 915) of the 540 x 960 window.
xdotool mousemove --window "$wid" 145 915 click 1
for _ in $(seq 1 50); do
  sleep 0.1
  region "$work/after.png"
  diff=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
  if [ "${diff%% *}" != "0" ]; then echo "counter changed ($diff pixels)"; exit 0; fi
done
echo "the click changed nothing"; cat "$work/game.log"; exit 1
INNER
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 800x1100x24" "$work/inside.sh" "$game" "$work"
