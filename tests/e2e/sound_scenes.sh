#!/usr/bin/env bash
# Which screen plays what: the title's menu loop, the tap of the login button, the narration's
# loop, the menu loop again at the main menu and its tutorial dialog opening, each listed once by the sounds command and then
# cleared.
source "$(dirname "$0")/lib/common.bash" "$1"

run scenes <<S
wait-for Button_Login
wait 2
sounds
type InputField_UserName Gale
click Button_Login
wait-for Panel_NarrationTouch
wait 1
sounds
sounds
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
wait 1
sounds
S
expect_status 0 "scenes"
line() { sed -n "$1p" "$WORK/scenes/out" | sed 's/"frame":[0-9]*/"frame":F/g'; }
[ "$(line 1)" = '{"played":[{"kind":"music","name":"MenuLoop","frame":F}],"music":"MenuLoop"}' ] \
  || fail "title: the menu loop, got $(line 1)"
[ "$(line 2)" = '{"played":[{"kind":"effect","name":"Tap","frame":F},{"kind":"music","name":"NarrationLoop","frame":F}],"music":"NarrationLoop"}' ] \
  || fail "login: the tap, then the narration's loop, got $(line 2)"
[ "$(line 3)" = '{"played":[],"music":"NarrationLoop"}' ] || fail "a second sounds lists nothing, got $(line 3)"
[ "$(line 4)" = '{"played":[{"kind":"music","name":"MenuLoop","frame":F},{"kind":"effect","name":"DialogOpen","frame":F}],"music":"MenuLoop"}' ] \
  || fail "main menu: the menu loop, then the tutorial's dialog opening, got $(line 4)"
finish
