#!/usr/bin/env bash
# Which screen plays what: the title's menu loop, the tap of the login button, the narration's
# loop cross-fading in over the menu's, the menu loop again at the main menu and its tutorial
# dialog opening, each listed once by the sounds command and then cleared.
source "$(dirname "$0")/lib/common.bash" "$1"

run scenes <<S
wait-for Button_Login
wait 2
sounds
type InputField_UserName Gale
click Button_Login
wait-for Panel_NarrationTouch
sounds
state
wait 1
sounds
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
wait 1
sounds
S
expect_status 0 "scenes"
python3 - "$WORK/scenes/out" <<'PY' || fail "the sounds lines: see above"
import json, math, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
title, change, state, settled, menu = lines
def played(line):
    return [(p["kind"], p["name"]) for p in line["played"]]
def loops(line):
    return [(l["name"], l["falling"]) for l in line["loops"]]
problems = []
def want(cond, what):
    if not cond:
        problems.append(what)
# The options' default music volume is 80.
want(played(title) == [("music", "MenuLoop")] and title["loops"] == [
    {"name": "MenuLoop", "gain": 0.8, "falling": False}], f"title: the menu loop alone, got {title}")
want(played(change) == [("effect", "Tap"), ("music", "NarrationLoop")],
     f"login: the tap, then the narration's loop, got {change}")
# The music changes as the screen starts to darken, over the screen's fade out and in (one
# second): as the narration comes in, in the dark middle, the menu's loop still falls and the
# narration's rises, each at its share of the equal-power cross-fade for the frames since.
want(loops(change) == [("MenuLoop", True), ("NarrationLoop", False)], f"login: both loops, got {change}")
if len(change["loops"]) == 2:
    # The fades move as each frame starts, after the script's commands of that frame.
    level = (state["frame"] - change["played"][1]["frame"] - 1) / 60
    want(0.45 < level < 0.8, f"the narration came {level} s into the change")
    old, new = change["loops"][0]["gain"], change["loops"][1]["gain"]
    want(abs(old - 0.8 * math.cos(level * math.pi / 2)) < 0.02 and
         abs(new - 0.8 * math.sin(level * math.pi / 2)) < 0.02,
         f"the gains {old}, {new} after {level} s of the cross-fade")
want(played(settled) == [] and settled["loops"] == [
    {"name": "NarrationLoop", "gain": 0.8, "falling": False}],
     f"a second later nothing new was played and only the narration's loop sounds, got {settled}")
want(played(menu) == [("music", "MenuLoop"), ("effect", "DialogOpen")] and loops(menu) == [
    ("MenuLoop", False)], f"main menu: the menu loop, then the tutorial's dialog opening, got {menu}")
for p in problems:
    print("FAIL:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
finish
