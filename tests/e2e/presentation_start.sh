#!/usr/bin/env bash
# The game as packaged: the first scene sets up scene control, the dialog overlay is loaded at
# once, the login screen (not packaged yet) is reported by the loader and the game runs on with
# input back on after the first fade.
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
expect_out '"lock_count":0' "start: input back on"
expect_out '{"open":false,"title":"","message":"","queued":0}' "start: no dialog"
expect_err 'cannot load scene "Login"' "start: the loader reports the missing login screen"
finish
