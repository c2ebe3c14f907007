#!/usr/bin/env bash
# What the game sets aside is never lost and always told: a pipe or a far too large file in the
# store's place does not hold the start up, is moved aside and told on the title; a stored name
# the title must change is kept first and told; a record key of a newer version is written back
# unchanged by the game's saves; a long paste into the name field keeps twelve characters.
source "$(dirname "$0")/lib/common.bash" "$1"

# store DIR JSON_TEXT : a preference store whose "D" holds JSON_TEXT as the game stores it.
store() {
  mkdir -p "$1"
  python3 - "$1/prefs.json" "$2" <<'PY'
import base64, json, sys, zlib
deflate = zlib.compressobj(-1, zlib.DEFLATED, -15)
packed = deflate.compress(sys.argv[2].encode()) + deflate.flush()
json.dump({"D": base64.b64encode(packed).decode("ascii")}, open(sys.argv[1], "w"))
PY
}
# record DIR : the stored record's JSON
record() {
  python3 - "$1/prefs.json" <<'PY'
import base64, json, sys, zlib
print(zlib.decompress(base64.b64decode(json.load(open(sys.argv[1]))["D"]), -15).decode())
PY
}
title_dialog='wait-for Button_Login 10
wait 2
dialog
'

# A pipe with no writer in the store's place: a blocking open would wait for ever.
mkdir -p "$WORK/pipe/data"
mkfifo "$WORK/pipe/data/prefs.json"
run pipe --frames 2000 <<< "$title_dialog"
expect_status 0 "a pipe in the store's place"
expect_out 'Something that is not a file stood in place of your saved data' "the pipe is told"
expect_out 'ファイルではないもの' "the pipe is told in Japanese"
ls "$WORK/pipe/data"/prefs.json.corrupt-* > /dev/null 2>&1 || fail "the pipe was not moved aside"
[ -p "$(ls "$WORK/pipe/data"/prefs.json.corrupt-* | head -n 1)" ] || fail "what was kept is no longer the pipe"

# A store of 20 MB of good JSON: set aside unread, not loaded and saved back whole.
mkdir -p "$WORK/large/data"
python3 -c 'import json,sys; json.dump({"D": "A" * 20000000}, open(sys.argv[1], "w"))' \
  "$WORK/large/data/prefs.json"
run large <<< "$title_dialog"
expect_status 0 "a far too large store"
expect_out 'far too large (19.1 MB)' "the size is told"
kept=$(ls "$WORK/large/data"/prefs.json.corrupt-* | head -n 1)
[ "$(stat -c %s "$kept")" -gt 20000000 ] || fail "the large store was not kept whole"

# A stored name with a control character and more than twelve characters: kept, then told.
store "$WORK/name/data" '{"un":"Gale\u0001Windrunner of the North","tf":1}'
run name <<S
${title_dialog}wait-clickable Button_Close 10
click Button_Close
wait 1
click Button_Login
wait-for Button_ToBoxRoom 30
wait 2
save
S
expect_status 0 "a stored name the title changes"
expect_out 'so it is now \"GaleWindrunn\"' "the changed name is told"
expect_out '"un":"GaleWindrunn"' "the record plays on with the changed name"
python3 - "$WORK/name/data/prefs.json" <<'PY' || fail "the record with the name as it was is not kept"
import base64, json, sys, zlib
kept = json.loads(zlib.decompress(base64.b64decode(json.load(open(sys.argv[1]))["D.kept"]), -15))
assert kept["un"] == "Gale\u0001Windrunner of the North", kept
PY

# A record of a newer version: its own keys go back unchanged, after the game's, at every save.
store "$WORK/future/data" '{"un":"Kin","tf":8,"cn":5,"zq":{"pets":[3,1,4],"note":"ジュエル"},"zz":-1.5}'
run future <<'S'
wait-clickable Button_Login 10
click Button_Login
wait-for Button_ToBoxRoom 30
wait 2
S
expect_status 0 "a record of a newer version"
saved=$(record "$WORK/future/data")
grep -qF ',"zq":{"pets":[3,1,4],"note":"ジュエル"},"zz":-1.5}' <<< "$saved" \
  || fail "the newer version's keys are not written back as they were: $saved"
python3 - "$WORK/future/data/prefs.json" <<'PY' || fail "the newer record was set aside"
import json, sys
assert "D.kept" not in json.load(open(sys.argv[1]))
PY

# A paste of 200,000 characters into the name field keeps the first twelve.
long=$(python3 -c 'print("ジュエル" * 50000)')
run paste <<S
wait-for Button_Login 10
wait 1
type InputField_UserName $long
text InputField_UserName
S
expect_status 0 "a long paste into the name field"
expect_out '"text":"ジュエルジュエルジュエル"' "twelve characters are kept"
finish
