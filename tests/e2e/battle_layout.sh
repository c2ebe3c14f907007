#!/usr/bin/env bash
# Every battle screen lays its panels out whole, in portrait and in landscape: in a quest battle,
# a battle met on the map, the boss battle and the boss rush, every line-up's panel, the action
# bars and the tips lie wholly on the screen and below the status header's band (248 units),
# read from the driver's trees at rest and with fighters sent in (tests/e2e/lib/layout.py).
# SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"
login='wait-clickable Button_Login 10
click Button_Login
wait-for Button_ToBoxRoom 30
wait 1.5'
panels="BattlePanel_ EnemyPanel_ FriendPanel_ BossPanel Slider_Ally Slider_Enemy Panel_BattleTips"
look() { printf 'screenshot %s\ntree\n' "$shots/$size-$1.png"; }
check() {  # check NAME: the run's trees against the screen of $size
  expect_status 0 "$size $1"
  local report
  report=$(python3 "$E2E_DIR/lib/layout.py" inside "$width" "$height" 248 $panels <<< "$OUT") \
    || fail "$size $1: $report"
}
levels='[70,0,0,0,70,0,0,0,70,0,0,0,70]'
for size in 540x960 960x540; do
  if [ "$size" = 540x960 ]; then width=1080 height=1920; else width=1920 height=1080; fi

  # A quest: the friend's line-up with the player's, three opponents.
  python3 "$E2E_DIR/lib/record.py" write "$WORK/$size-quest/data" '{"un":"Kin","tf":4,"ml":[0,0,0,0,0,0,0,0,5]}'
  run "$size-quest" --size "$size" <<S
$login
wait-clickable Button_Close 5
click Button_Close
wait-clickable Button_ToQuest 5
click Button_ToQuest
wait-clickable Button_Quest1 5
click Button_Quest1
wait-clickable Button_Recommend 5
click Button_Recommend
wait 0.3
click Button_StartBattle
wait-clickable Button_OK 5
click Button_OK
wait-for Panel_BattleTips 30
$(look quest)
click BattlePanel_8
wait 1.5
$(look quest-fight)
S
  check quest

  # A battle met on the map of chapter 1.
  python3 "$E2E_DIR/lib/record.py" write "$WORK/$size-map/data" "{\"un\":\"Kin\",\"tf\":8,\"ml\":$levels}"
  run "$size-map" --size "$size" <<S
$login
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-clickable Button_TurnRight 5
click Button_TurnRight
wait 1.45
click Button_Straight
wait-clickable Button_Close 10
click Button_Close
wait 0.5
wait-clickable Button_Straight 5
click Button_Straight
wait-clickable Button_Recommend 10
click Button_Recommend
wait 0.5
click Button_StartBattle
wait-clickable Button_OK 5
click Button_OK
wait-for Panel_BattleTips 30
$(look battle)
click BattlePanel_0
wait 1.5
$(look battle-fight)
S
  check "map battle"

  # The boss of world 1 from its goal chapter, and the boss rush from the menu.
  python3 "$E2E_DIR/lib/record.py" write "$WORK/$size-boss/data" \
    "{\"un\":\"Kin\",\"tf\":8,\"wn\":1,\"cn\":16,\"ml\":$levels,\"rk\":[70,70,70,70,70],\"fl\":[8,8,8]}"
  run "$size-boss" --size "$size" <<S
$login
wait-clickable Button_ToAdventure 5
click Button_ToAdventure
wait-for Panel_AdventureUI 5
wait 1.7
click Button_Straight
wait-clickable Button_Close 15
click Button_Close
wait-for Canvas_Boss 10
wait 3
$(look boss)
wait 3
$(look boss-fight)
S
  check boss
  python3 "$E2E_DIR/lib/record.py" write "$WORK/$size-rush/data" \
    "{\"un\":\"Kin\",\"tf\":8,\"ml\":$levels,\"rk\":[70,70,70,70,70]}"
  run "$size-rush" --size "$size" <<S
$login
wait-clickable Button_ToBossRush 5
click Button_ToBossRush
wait-clickable Button_OK 5
click Button_OK
wait-for Canvas_BossRush 10
wait 3.5
$(look bossrush)
wait 4
$(look bossrush-fight)
S
  check "boss rush"
done
finish
