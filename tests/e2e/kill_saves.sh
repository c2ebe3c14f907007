#!/usr/bin/env bash
# The game killed with SIGKILL at 150 random moments of a run of bronze boxes that saves after
# every box and every silver key: each time the store must be readable and hold the last record
# the game printed or the one it was saving (tests/e2e/lib/kill_saves.py; scripts/killtest runs
# more kills).
source "$(dirname "$0")/lib/common.bash" "$1"
out=$(python3 "$E2E_DIR/lib/kill_saves.py" "$GAME" "${KILLS:-150}" 4 "${KILL_SEED:-1}" 2>&1) || fail "$out"
echo "$out"
grep -q 'lost or damaged records: 0$' <<< "$out" || fail "kills lost or damaged a record"
finish
