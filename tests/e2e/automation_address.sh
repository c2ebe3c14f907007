#!/usr/bin/env bash
# Objects addressed by path and by index among same-named ones, and what `tree` tells a script.
# The fixture has three Button_Twin: one under the inactive Panel_Hidden, one under Panel_Left
# (one tap counted), one under Panel_Right (two taps counted a press).
source "$(dirname "$0")/lib/common.bash" "$1"

run index --assets-overlay "$FIXTURE" <<'S'
wait-clickable Button_Twin#2
click Button_Twin#2
expect-text Text_Count Taps: 2
click Button_Twin
expect-text Text_Count Taps: 3
click Panel_Right/Button_Twin
expect-text Text_Count Taps: 5
click Canvas_Fixture/Panel_Left/Button_Twin#1
expect-text Text_Count Taps: 6
press Panel_Right/Button_Twin
release Panel_Right/Button_Twin
expect-text Canvas_Fixture/Text_Count Taps: 8
text Panel_Left/Button_Twin/Text
S
expect_status 0 "clicks by index and path"
expect_out '{"name":"Panel_Left/Button_Twin/Text","text":"+1 / 1回"}' "text by path"

for step in "click Button_Twin#3|line 2: cannot click: Button_Twin#3: there are only 2 active objects named Button_Twin" \
            "click Panel_Hidden/Button_Twin|line 2: cannot click: no active object at path Panel_Hidden/Button_Twin" \
            "press Panel_Left/Button_Count|line 2: cannot press: no active object at path Panel_Left/Button_Count" \
            "text Text_Count#2|line 2: Text_Count#2: there is only 1 active object named Text_Count" \
            "wait-for Panel_Right/Button_Twin#2 0.1|line 2: timed out after 0.1 s: Panel_Right/Button_Twin#2: there is only 1 active object at path Panel_Right/Button_Twin"; do
  run badaddress --assets-overlay "$FIXTURE" <<S
wait-for Button_Twin
${step%%|*}
S
  expect_status 1 "${step%%|*}"
  expect_err "${step#*|}" "${step%%|*}"
done

# A malformed address is refused before anything runs.
run malformed --assets-overlay "$FIXTURE" <<'S'
text Text_Count
click Button_Twin#0
S
expect_status 1 "index 0"
expect_err 'line 2: "Button_Twin#0": an index is #N with N a whole number from 1' "index 0"
[ -z "$OUT" ] || fail "a script with a bad address ran commands: $OUT"

# tree: slider range and value, rectangles in the reference pixels tap takes, interactable.
run tree --assets-overlay "$FIXTURE" <<'S'
wait-for Slider_Volume
tree Slider_Volume
tree Canvas_Fixture
S
expect_status 0 "tree"
python3 - "$WORK/tree/out" <<'PY' || fail "tree: $(cat "$WORK/tree/out" | cut -c1-400)"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
slider, canvas = json.loads(lines[0]), json.loads(lines[1])
assert slider["slider"] == {"min": 0.0, "max": 100.0, "value": 40.0}, slider
# Slider_Volume sits at (0, 210) from the centre of 1080 x 1920, 700 x 48.
assert slider["rect"] == {"x": 190.0, "y": 726.0, "w": 700.0, "h": 48.0}, slider["rect"]
nodes = {}
def walk(n, path):
    p = path + "/" + n["name"] if path else n["name"]
    nodes[p] = n
    for c in n.get("children", []): walk(c, p)
walk(canvas, "")
assert canvas["rect"] == {"x": 0.0, "y": 0.0, "w": 1080.0, "h": 1920.0}, canvas["rect"]
count = nodes["Canvas_Fixture/Button_Count"]
assert count["rect"] == {"x": 70.0, "y": 525.0, "w": 440.0, "h": 150.0}, count
assert count["interactable"] is True
assert nodes["Canvas_Fixture/Button_Disabled"]["interactable"] is False
hidden = nodes["Canvas_Fixture/Panel_Hidden/Button_Twin"]
assert hidden["active"] is True and hidden["interactable"] is False, hidden
assert nodes["Canvas_Fixture/Panel_Hidden"]["active"] is False
assert nodes["Canvas_Fixture/InputField_Name"]["interactable"] is True
assert "interactable" not in nodes["Canvas_Fixture/Text_Count"]
PY

# What the tree says is where a tap lands: the centre of Panel_Right's twin.
run treetap --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Twin
tap 790 1130
expect-text Text_Count Taps: 2
S
expect_status 0 "tap at the centre tree reports"
finish
