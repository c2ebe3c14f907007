#!/usr/bin/env bash
# Typing Japanese into a field, screenshots of the right size showing the fixture, and the same
# run twice giving the same tree.
source "$(dirname "$0")/lib/common.bash" "$1"

run typing --assets-overlay "$FIXTURE" <<'S'
wait-for InputField_Name
type InputField_Name ゲイル
text InputField_Name
expect-text Text_Hello こんにちは、ゲイルさん
S
expect_status 0 "type Japanese"
expect_out '{"name":"InputField_Name","text":"ゲイル"}' "type Japanese"

run shot --assets-overlay "$FIXTURE" <<S
wait-for Button_Count
screenshot $WORK/shot.png
S
expect_status 0 "screenshot"
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
[ "$(identify -format '%w x %h' "$WORK/shot.png")" = "540 x 960" ] || fail "screenshot is not 540 x 960"
# The red swatch at the top left, the fixture's blue background, the dimmed lower third.
[ "$(pixel "$WORK/shot.png" 75 75)" = "FF0000" ] || fail "swatch pixel is $(pixel "$WORK/shot.png" 75 75)"
[ "$(pixel "$WORK/shot.png" 500 550)" = "203050" ] || fail "background pixel is $(pixel "$WORK/shot.png" 500 550)"
[ "$(pixel "$WORK/shot.png" 500 900)" = "0C1320" ] || fail "covered pixel is $(pixel "$WORK/shot.png" 500 900)"

run small --assets-overlay "$FIXTURE" --size 320x480 <<S
wait-for Button_Count
screenshot $WORK/small.png
S
expect_status 0 "screenshot at --size"
[ "$(identify -format '%w x %h' "$WORK/small.png")" = "320 x 480" ] || fail "--size screenshot is not 320 x 480"

script='wait-for Button_Count
click Button_Count
type InputField_Name Flow
wait 0.5
tree
state'
run first --assets-overlay "$FIXTURE" <<< "$script"
first=$OUT
run second --assets-overlay "$FIXTURE" <<< "$script"
[ -n "$first" ] && [ "$first" = "$OUT" ] || fail "two identical runs differ: $first // $OUT"
expect_out '"lock_count":0' "state"
finish
