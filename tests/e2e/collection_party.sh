#!/usr/bin/env bash
# The collection as a player at the "check your jewels" step meets it: login with a stored
# record of six collected monsters, the main menu's collection button, the grid, the setting
# panel showing the uncollected cards too and ordering by element, the party emptied and filled
# again by pressing three cards, one removed, the recommendation, and the screen closed: the next
# tutorial step is saved with the party as the most recently used. Controls of the hidden screen
# and of closed panels answer no tap. SHOTS=DIR keeps the screenshots (docs/screens/ holds the
# ones we publish).
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"

# A stored record: tutorial step 1, monsters 0, 1, 2, 3, 5 and 8 collected.
mkdir -p "$WORK/party/data"
python3 - "$WORK/party/data/prefs.json" <<'P'
import base64, json, sys, zlib
ml = [0] * 100
for i, level in {0: 4, 1: 3, 2: 5, 3: 2, 5: 3, 8: 1}.items():
    ml[i] = level
record = {"un": "Gale", "wn": 1, "cn": 1, "tf": 1, "bd": 0, "xp": [0, 0, 0, 0, 0, 0],
          "rk": [5, 5, 5, 5, 5], "ml": ml, "ru": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9], "ky": [0, 0],
          "fl": [1, 1, 1], "ld": [78848, 78848, 78848, 3285], "qc": 0, "bx": [0, 0, 3],
          "wc": 0, "lc": 0, "br": 0, "dc": 1}
d = zlib.compressobj(6, zlib.DEFLATED, -15)
packed = d.compress(json.dumps(record, separators=(",", ":")).encode()) + d.flush()
json.dump({"D": base64.b64encode(packed).decode()}, open(sys.argv[1], "w"))
P
cp "$WORK/party/data/prefs.json" "$WORK/party/data/prefs.json.start"

run party <<S
wait-clickable Button_Login 10
click Button_Login
wait-for Button_ToCollection 10
wait 1.5
wait-clickable Button_Close 5
click Button_Close
wait 1
wait-clickable Button_ToCollection 5
click Button_ToCollection
wait 1.5
state
screenshot $shots/collection-grid.png
# The party re-formed from the record: the most recent collected monsters; emptied here.
click Button_OpenMemberList
wait 0.5
click Button_Remove1
click Button_Remove1
click Button_Remove1
tree Panel_MemberList
# The emptied slots say how to fill them.
expect-text Text_EmptySlot1 Free slot
expect-text Text_EmptySlot3 カードを
# A tap beside the panel (below it: the status header is at the top) closes it.
tap 540 1750
wait 0.5
click Card_2
click Card_0
click Card_3
expect-text EmojiText_Notice を戦闘メンバーに追加しました
click Button_OpenMemberList
wait 0.5
screenshot $shots/collection-members.png
tree Panel_MemberList
click Button_Remove2
click Button_Recommend
wait 0.3
tree Panel_MemberList
screenshot $shots/collection-recommended.png
# Its Close button closes it as well.
click Button_CloseMemberList
wait 0.5
click Button_OpenSetting
wait 0.5
click Button_NotCollected
click Dropdown_Order
wait 0.2
screenshot $shots/collection-order.png
# The fifth option of the list (by element) at its place below the box.
tap 540 1330
expect-text Text_Caption Element
screenshot $shots/collection-setting.png
click Button_CloseSetting
wait 0.5
screenshot $shots/collection-grid-uncollected.png
click Button_CloseCollection
wait 1.5
dialog
save
S
expect_status 0 "collection"
expect_out '"scenes":["Fader","Dialog","Status","Collection","MainMenu"]' "menu: the collection overlay under the menu"
trees=$(grep '"name":"Panel_MemberList"' <<< "$OUT" || true)
members() {  # the active battle panels of the n-th member list tree
  sed -n "$1p" <<< "$trees" | grep -o '"name":"BattlePanel_[0-9]*","active":true' | sed 's/.*Panel_\([0-9]*\).*/\1/' | tr '\n' ' '
}
[ "$(members 1)" = "" ] || fail "the party should be empty after three removals: $(members 1)"
[ "$(members 2)" = "2 0 3 " ] || fail "three pressed cards, in order: $(members 2)"
# Slot 2 removed (0); the recommendation replaces the own members: those that can still grow
# (maximum level 5), highest level first: 0 (4), then 1 and 5 (3) in catalogue order.
[ "$(members 3)" = "0 1 5 " ] || fail "the recommendation after a removal: $(members 3)"
expect_out '"title":"Tutorial\nチュートリアル","message":"Let'"'"'s go on an adventure!' "close: the next step's dialog"
record=$(grep '^{"un"' <<< "$OUT" | tail -1)
python3 - "$record" <<'P' || fail "close: the stored record: $record"
import json, sys
r = json.loads(sys.argv[1])
assert r["tf"] == 2, r["tf"]
# Marked in slot order when the screen closed: the last slot is the most recent.
assert r["ru"][:3] == [5, 1, 0], r["ru"]
P
# Controls of the hidden screen and of a closed panel are there but answer no tap.
for hidden in "menu Button_OpenSetting" "grid Button_Wood" "list Button_Recommend"; do
  set -- $hidden
  mkdir -p "$WORK/$1/data"
  cp "$WORK/party/data/prefs.json.start" "$WORK/$1/data/prefs.json"
  open=$([ "$1" = menu ] || echo "click Button_ToCollection
wait 1.5")
  run "$1" <<S
wait-clickable Button_Login 10
click Button_Login
wait-for Button_ToCollection 10
wait 1.5
wait-clickable Button_Close 5
click Button_Close
wait 1
$open
click $2
S
  expect_status 1 "$1: $2 hidden"
  expect_err "cannot click: $2 is not interactable (its canvas is not drawn)" "$1: $2 hidden"
done
for f in collection-grid collection-order collection-members collection-recommended collection-setting collection-grid-uncollected; do
  [ "$(identify -format '%w x %h' "$shots/$f.png")" = "540 x 960" ] || fail "$f.png is not 540 x 960"
done
finish
