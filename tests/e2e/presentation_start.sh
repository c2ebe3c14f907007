#!/usr/bin/env bash
# The game as packaged: the first scene sets up scene control, the dialog overlay is loaded at
# once, the title screen follows the first fade and the game runs on with input back on.
source "$(dirname "$0")/lib/common.bash" "$1"

run start <<'S'
frames 2
state
wait 2
state
dialog
wait 1
S
expect_status 0 "start"
expect_out '{"scenes":["Fader","Dialog"],"lock_count":1,"frame":2' "start: input locked by the first fade"
expect_out '{"scenes":["Fader","Dialog","Login"],"lock_count":0' "start: the title screen, input back on"
expect_out '{"open":false,"title":"","message":"","queued":0,"ready":false}' "start: no dialog"
grep -qF 'cannot load scene "Login"' <<< "$ERR" && fail "start: the title screen failed to load: $ERR"
finish
