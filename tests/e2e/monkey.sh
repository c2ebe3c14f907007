#!/usr/bin/env bash
# Random taps, drags and presses over every screen from a record that opens them all: two runs of
# 3,000 steps (tests/e2e/lib/monkey.py; scripts/monkey MINUTES for a long one). The game stays
# alive, no scene is loaded twice, input never stays locked with no dialog open, the counts of
# objects, sprites and routines stay bounded, and the walk reaches the main screens. Then the ad
# tapped five times over an open dialog: each tap its thanks and a gold key, all five stored.
source "$(dirname "$0")/lib/common.bash" "$1"
all=
for seed in 1 3; do
  out=$(python3 "$E2E_DIR/lib/monkey.py" "$GAME" --steps 3000 "$seed" 2>&1) || fail "monkey seed $seed: $out"
  echo "$out"
  all="$all $out"
done
for screen in MainMenu BoxRoom Skill Quest Adventure Battle; do
  grep -q "screens: [A-Za-z,]*$screen" <<< "$all" || fail "the monkey never reached $screen: $all"
done

python3 "$E2E_DIR/lib/record.py" write "$WORK/ad/data" '{"un":"Kin","tf":0}'
{
  printf 'wait-clickable Button_Login 10\nclick Button_Login\nwait-for Button_ToBoxRoom 30\nwait 1.5\ndialog\n'
  for _ in 1 2 3 4 5; do printf 'wait-clickable AdBanner 5\nclick AdBanner\nwait 0.3\n'; done
  printf 'dialog\nsave\n'
} > "$WORK/ad.jks"
run ad < "$WORK/ad.jks"
expect_status 0 "ad taps"
queued=$(grep -o '"queued":[0-9]*' <<< "$OUT" | sed 's/.*://' | tr '\n' ' ')
set -- $queued
[ "$#" -eq 2 ] && [ "$2" -eq $(($1 + 10)) ] || fail "five ad taps over a dialog: a thanks and a key's dialog each: queued $queued"
expect_out '"ky":[5,0]' "five ad taps: five gold keys, stored at once"
finish
