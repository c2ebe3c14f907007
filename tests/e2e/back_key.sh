#!/usr/bin/env bash
# The back action (Escape, a phone's back key) as the driver sends it: it answers the open
# dialog once its buttons take taps, and with none open goes back one screen by the screen's
# Back button; on the main menu, which has none, it does nothing.
source "$(dirname "$0")/lib/common.bash" "$1"

run back <<'S'
wait-for Button_Login
wait 2
type InputField_UserName Čapek
click Button_Login
wait-for Panel_NarrationTouch
wait 3
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
wait 1
wait-clickable Button_Close 10
back
wait 0.5
dialog
wait-clickable Button_Close 10
back
wait 0.5
dialog
wait-clickable Button_ToBoxRoom 5
click Button_ToBoxRoom
wait 1.5
back
wait 2.5
state
back
wait 1
state
S
expect_status 0 "back"
expect_out '"title":"Tutorial\nチュートリアル"' "back: the first tutorial dialog closed, the second shown"
expect_out '{"open":false,"title":"","message":"","queued":0,"ready":false}' "back: both dialogs closed"
[ "$(grep -c '"scenes":\["Fader","Dialog","Status","Collection","MainMenu"\]' <<< "$OUT")" -eq 2 ] ||
  fail "back: from the box room to the menu, and the menu stays: $OUT"
finish
