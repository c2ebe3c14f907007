#!/usr/bin/env bash
# A new player on a fresh data folder with a fixed clock: the title screen with the login button
# off, a name typed (markup and all, cut to 12 characters), login, the opening narration held to
# speed it up, the main menu at tutorial step 0, the record stored there with the name. Then the
# same game quit at the narration keeps the name typed there, and the next day's visit pays the
# daily bonus. SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"

run new <<S
wait-for Button_Login
wait 1
wait 1
tree Button_Login
screenshot $shots/title.png
type InputField_UserName <size=900>Gale
tree Button_Login
click Button_Login
wait-for Panel_NarrationTouch
wait 3
state
screenshot $shots/narration.png
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
state
wait 1
dialog
screenshot $shots/menu-step0.png
expect-text Text_UserName <size=900>Ga
text Text_UserName
wait-clickable Button_Close
click Button_Close
wait-clickable Button_Close
click Button_Close
wait 2
tree Panel_Menu
save
S
expect_status 0 "new player"
expect_out '"name":"Button_Login","active":true' "title: the login button"
grep -q '"name":"Button_Login".*"interactable":false' <<< "$(sed -n 1p "$WORK/new/out")" \
  || fail "title: the login button must start off with no stored name: $(sed -n 1p "$WORK/new/out")"
grep -q '"name":"Button_Login".*"interactable":true' <<< "$(sed -n 2p "$WORK/new/out")" \
  || fail "title: a typed name turns the login button on: $(sed -n 2p "$WORK/new/out")"
expect_out '"scenes":["Fader","Dialog","Status","Collection","Narration"]' "login: the narration with the header"
expect_out '"title":"Tutorial\nチュートリアル","message":"Probably, there are' "menu: the first tutorial dialog"
expect_out '{"name":"Text_UserName","text":"<size=900>Ga"}' "header: the name shown literally, cut to 12"
expect_out '"un":"<size=900>Ga"' "menu: the record stored with the name"
expect_out '"tf":0' "menu: tutorial step 0"
# Reached the menu well before the 20 s an unheld narration takes.
menu_time=$(grep -o '"scenes":\["Fader","Dialog","Status","Collection","MainMenu"\][^}]*"time":[0-9.]*' "$WORK/new/out" \
  | head -n 1 | sed 's/.*"time"://')
[ -n "$menu_time" ] && awk "BEGIN{exit !($menu_time < 19)}" \
  || fail "the held narration should reach the menu before 19 s of game time, got '$menu_time'"
# Step 0: every menu button but the box room off.
menu_tree=$(grep '"name":"Panel_Menu"' "$WORK/new/out")
for b in ToCollection ToSkill ToAdventure ToQuest ToBossRush; do
  grep -qE "\"name\":\"Button_$b\"[^[]*\"interactable\":false" <<< "$menu_tree" || fail "step 0: Button_$b should be off"
done
grep -qE '"name":"Button_ToBoxRoom"[^[]*"interactable":true' <<< "$menu_tree" || fail "step 0: the box room stays on"

# Quitting at the narration (the menu never reached) still stores the name typed.
data="$WORK/quit/data"
mkdir -p "$WORK/quit"
cat > "$WORK/quit/script.jks" <<'S'
wait-for Button_Login
wait 1
type InputField_UserName Flow
click Button_Login
wait-for Panel_NarrationTouch
quit
S
"$GAME" --headless --data-dir "$data" --clock 2026-12-23T09:00:00 --seed 7 \
  --script "$WORK/quit/script.jks" > "$WORK/quit/out" 2> "$WORK/quit/err" || fail "quit run: $(cat "$WORK/quit/err")"
printf 'save\n' > "$WORK/quit/read.jks"
OUT=$("$GAME" --headless --data-dir "$data" --script "$WORK/quit/read.jks" 2> /dev/null) || true
expect_out '"un":"Flow"' "a quit at the narration keeps the name"

# The next day: the narration again (step 0), then the daily bonus and a gold key at the menu.
cat > "$WORK/quit/day2.jks" <<'S'
wait-for Button_Login
wait 1
click Button_Login
wait-for Panel_NarrationTouch
wait 1
press Panel_NarrationTouch
wait 1.5
release Panel_NarrationTouch
wait-for Button_ToBoxRoom 30
wait 1
dialog
S
OUT=$("$GAME" --headless --data-dir "$data" --clock 2026-12-24T09:00:00 --seed 7 \
  --script "$WORK/quit/day2.jks" 2> "$WORK/quit/err2") || fail "day 2: $(cat "$WORK/quit/err2")"
expect_out '"message":"★Daily bonus★\nデイリーボーナス\n\n0 XP"' "day 2: the daily bonus"
OUT=$("$GAME" --headless --data-dir "$data" --script "$WORK/quit/read.jks" 2> /dev/null) || true
expect_out '"ky":[1,0]' "day 2: one gold key"
expect_out '"dc":2' "day 2: the second day counted"
finish
