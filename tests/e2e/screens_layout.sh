#!/usr/bin/env bash
# The screens a player walks from the title to the menu's rooms, in portrait and in landscape:
# every control a finger can work lies wholly on the screen; where the icon ad shows (the main
# menu, the treasure room, the skill screen and the collection) the ad's square meets no control
# and no panel, picture or text of the screen but the backgrounds it lies wholly inside; over the
# options panel and the collection's filters and party list, which take the whole screen, it
# hides (tests/e2e/lib/layout.py reads the trees).
# SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
screens="- menu !options boxroom skill collection !filters !party"
for size in 540x960 960x540; do
  python3 "$E2E_DIR/lib/record.py" write "$WORK/$size/data" \
    '{"un":"Kin","tf":8,"wn":1,"cn":5,"ml":[5,5,5,0,4,0,0,0,5,3,3,3,2,2],"ky":[5,5],"xp":[500,500,500,500,500,5000],"br":1,"dc":3}'
  look() { printf 'wait 2\nscreenshot %s\ntree\n' "$shots/$size-$1.png"; }
  run "$size" --size "$size" <<S
wait-clickable Button_Login 10
$(look title)
click Button_Login
wait-clickable Button_ToBoxRoom 30
$(look menu)
click Button_Options
wait-clickable Button_OptionsClose 5
$(look options)
click Button_OptionsClose
wait-clickable Button_ToBoxRoom 5
click Button_ToBoxRoom
wait-clickable Button_Back 5
$(look boxroom)
click Button_Back
wait-clickable Button_ToSkill 5
click Button_ToSkill
wait-clickable Button_Back 5
$(look skill)
click Button_Back
wait-clickable Button_ToCollection 5
click Button_ToCollection
wait-clickable Button_CloseCollection 5
$(look collection)
click Button_OpenSetting
wait-clickable Button_CloseSetting 5
$(look filters)
click Button_CloseSetting
wait-clickable Button_OpenMemberList 5
click Button_OpenMemberList
wait 1
$(look party)
S
  expect_status 0 "$size: the walk over the screens"
  report=$(python3 "$E2E_DIR/lib/layout.py" ad-clear $screens <<< "$OUT") || fail "$size: $report"
done
finish
