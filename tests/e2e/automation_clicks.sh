#!/usr/bin/env bash
# Scripted clicks go through the event system exactly as a finger does.
source "$(dirname "$0")/lib/common.bash" "$1"

run works --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Count
click Button_Count
click Button_Count
expect-text Text_Count Taps: 2
text Text_Count
S
expect_status 0 "click on a button"
expect_out '{"name":"Text_Count","text":"Taps: 2 / タップ：2回"}' "click on a button"

run covered --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Covered
click Button_Covered
S
expect_status 1 "click under a cover"
expect_err "line 2: cannot click: Button_Covered is covered by Panel_Cover" "click under a cover"

run disabled --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Disabled
click Button_Disabled
S
expect_status 1 "click on a disabled button"
expect_err "line 2: cannot click: Button_Disabled is not interactable" "click on a disabled button"

run missing --assets-overlay "$FIXTURE" <<'S'
click Button_Nowhere
S
expect_status 1 "click on nothing"
expect_err "line 1: cannot click: no active object named Button_Nowhere" "click on nothing"

# The same fixture with its event system switched off: clicks fail, taps reach nothing.
mkdir -p "$WORK/off/Scenes"
python3 - "$FIXTURE/Scenes/$FIRST_SCENE.json" "$WORK/off/Scenes/$FIRST_SCENE.json" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1]))
for root in scene["roots"]:
    if root["name"] == "EventSystem":
        root["active"] = False
json.dump(scene, open(sys.argv[2], "w"), ensure_ascii=False)
PY
run inputoff --assets-overlay "$WORK/off" <<'S'
wait-for Button_Count
click Button_Count
S
expect_status 1 "click with input off"
expect_err "line 2: cannot click: input is switched off" "click with input off"

# Press, release and tap with input switched off fail with the reason instead of dropping the
# finger; nothing reaches the button. Button_Count's centre: reference (540 - 250, 960 - 360).
for step in "tap 290 600|line 2: cannot tap: input is switched off" \
            "press Button_Count|line 2: cannot press: input is switched off" \
            "release Button_Count|line 2: cannot release: input is switched off" \
            "press Button_Nowhere|line 2: cannot press: no active object named Button_Nowhere"; do
  run tapoff --assets-overlay "$WORK/off" <<S
wait-for Button_Count
${step%%|*}
S
  expect_status 1 "${step%%|*} with input off"
  expect_err "${step#*|}" "${step%%|*} with input off"
done

run tapon --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Count
tap 290 600
press Button_Count
release Button_Count
expect-text Text_Count Taps: 2
S
expect_status 0 "taps reach the button"
finish
