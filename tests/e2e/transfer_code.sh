#!/usr/bin/env bash
# The save transfer code through the options panel (headless, so without a clipboard: see
# transfer_clipboard.sh for the clipboard): a bad code is refused with a bilingual message and
# changes nothing; the code of another device's record, typed in, is asked about,
# replaces this device's record (kept under D.backup) and the game starts over from the title
# with it. SHOTS=DIR keeps the screenshots.
source "$(dirname "$0")/lib/common.bash" "$1"
shots=${SHOTS:-$WORK/shots}
mkdir -p "$shots"

menu() { new_player_menu "$1"; }

# The other device: a player called Gale.
# A mistyped code there first.
run other < <(menu Gale; echo "click Button_Options"; echo "wait 1"; echo "click Button_Export"
  echo "wait 1.5"; echo "screenshot $shots/transfer-no-clipboard.png"; echo "dialog"
  echo "wait-clickable Button_Close"; echo "click Button_Close"; echo "wait 1"
  echo "type InputField_TransferCode JK1-abc-12345678"; echo "click Button_Import"; echo "wait 1"
  echo "screenshot $shots/transfer-refused.png"; echo "dialog"; echo "save"
  echo "wait-clickable Button_Close"; echo "click Button_Close"; echo "wait 1"
  echo "click Button_Paste"; echo "wait 1"; echo "dialog")
expect_status 0 "export"
# Headless runs have no clipboard: the dialog says so (never that it copied) and shows the code.
expect_out '"title":"Transfer code","message":"No clipboard: copy the code by hand.' "export: the code is shown"
grep -q 'Copied to the clipboard' <<< "$OUT" && fail "export: no clipboard, yet it says the code was copied"
expect_out '"message":"There is no text on the clipboard to paste.' "paste with nothing to paste says so"
code=$(python3 - "$WORK/other/data/prefs.json" <<'PY'
import json, sys, zlib
body = "JK1-" + json.load(open(sys.argv[1]))["D"]
print(body + "-" + format(zlib.crc32(body.encode()), "08x"))
PY
)
grep -qF "${code:0:30}" <<< "$OUT" || fail "export: the dialog shows the stored record's code"
expect_out '"message":"The code does not match its check code' "a mistyped code is refused"
expect_out 'チェックコードと一致しません' "the refusal in Japanese too"
expect_out '"un":"Gale"' "the refused code changed nothing"
grep -q 'D.backup' "$WORK/other/data/prefs.json" && fail "a refused code keeps no backup"

# This device: Mika, who types Gale's code.
run this < <(menu Mika; echo "click Button_Options"; echo "wait 1"
  echo "type InputField_TransferCode $code"; echo "click Button_Import"; echo "wait 1"
  echo "screenshot $shots/transfer-import.png"; echo "dialog"
  echo "wait-clickable Button_OK"; echo "click Button_OK"; echo "wait 1.5"; echo "dialog"
  echo "wait-clickable Button_Close"; echo "click Button_Close"; echo "frames 2")
expect_status 0 "import"
expect_out '"message":"Replace this device' "import: the player is asked first"
expect_out '"message":"The game of the code is stored.' "import: the player is told to start again"
# The next start plays the imported record.
set +e
printf 'wait-for Button_Login\nwait 2\nsave\nexpect-text Text_UserName Gale\n' > "$WORK/again.jks"
OUT=$("$GAME" --headless --data-dir "$WORK/this/data" --clock 2026-12-23T09:00:00 --seed 7 \
  --script "$WORK/again.jks" 2>&1)
STATUS=$?
set -e
expect_status 0 "the next start"
expect_out '"un":"Gale"' "import: the record of the code is stored"
python3 - "$WORK/this/data/prefs.json" <<'PY' || fail "import: the replaced record is kept under D.backup"
import json, sys, zlib, base64
prefs = json.load(open(sys.argv[1]))
old = zlib.decompress(base64.b64decode(prefs["D.backup"]), -15).decode()
assert json.loads(old)["un"] == "Mika", old
PY
finish
