#!/usr/bin/env bash
# Sound in a real window under Xvfb, through SDL's disk audio driver (the mixer's output written
# to a file as it plays, in real time): the title's loop, then the narration's after the login,
# the two cross-fading. The file must not be silent, and from the moment the music is up to the
# end no 50 ms window may fall below -40 dBFS: the change of loops leaves no gap. KEEP_AUDIO=FILE
# keeps the recording (22050 Hz, mono, 16-bit, the mixer's format).
source "$(dirname "$0")/lib/common.bash" "$1"
start_xvfb

cat > "$WORK/window.jks" <<S
wait-for Button_Login 60
wait 3
type InputField_UserName Gale
click Button_Login
wait-for Panel_NarrationTouch 60
wait 3
sounds
S
set +e
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw" JEWELKIN_AUDIO=mixer \
  "$GAME" --data-dir "$WORK/data" --clock 2026-12-23T09:00:00 --seed 7 --script "$WORK/window.jks" \
  > "$WORK/out" 2> "$WORK/err"
STATUS=$?
set -e
OUT=$(cat "$WORK/out")
ERR=$(cat "$WORK/err")
expect_status 0 "the window run"
expect_err "audio: mixer" "the mixer played (not the silent backend)"
# By the end the cross-fade is over: the narration's loop alone, at the default volume (80).
expect_out '"music":"NarrationLoop","loops":[{"name":"NarrationLoop","gain":0.8,"falling":false}]' \
  "the narration's loop alone at the end"
[ -s "$WORK/audio.raw" ] || fail "the disk audio driver wrote nothing"
[ -n "${KEEP_AUDIO:-}" ] && cp "$WORK/audio.raw" "$KEEP_AUDIO"
python3 - "$E2E_DIR/lib/rms.py" "$WORK/audio.raw" <<'PY' || fail "the recording: see above"
import os, sys
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import rms
levels = list(rms.windows(sys.argv[2], 22050, 1, 0.05))
loud = [t for t, db in levels if db > -40]
if not loud:
    sys.exit("FAIL: the recording is silent")
# The title's loop fades in over a second from where it first sounds; the recording's last
# windows are cut by the game quitting.
start, end = loud[0] + 1.0, levels[-1][0] - 0.2
checked = [(t, db) for t, db in levels if start <= t <= end]
if end - start < 4:
    sys.exit(f"FAIL: only {end - start:.1f} s of music recorded")
low_t, low_db = min(checked, key=lambda w: w[1])
print(f"music from {loud[0]:.2f} s; quietest 50 ms window from {start:.2f} to {end:.2f} s: "
      f"{low_db:.1f} dBFS at {low_t:.2f} s")
if low_db < -40:
    sys.exit(f"FAIL: a gap in the music: {low_db:.1f} dBFS at {low_t:.2f} s")
PY
finish
