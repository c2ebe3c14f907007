#!/usr/bin/env bash
# Bad scripts, timeouts and --help.
source "$(dirname "$0")/lib/common.bash" "$1"

run timeout --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Count
wait-for Button_Never 0.5
S
expect_status 1 "wait-for that times out"
expect_err "line 2: timed out after 0.5 s: no active object named Button_Never" "wait-for that times out"

run clickable --assets-overlay "$FIXTURE" <<'S'
wait-clickable Button_Count 2
wait-clickable Button_Covered 0.2
S
expect_status 1 "wait-clickable on a covered button"
expect_err "line 2: timed out after 0.2 s: Button_Covered is covered by Panel_Cover" "wait-clickable"

run unknown --assets-overlay "$FIXTURE" <<'S'
# nothing runs before the whole script is read
wait 1
jump Button_Count
S
expect_status 1 "unknown command"
expect_err 'line 3: unknown command "jump"' "unknown command"
expect_out "" "unknown command"
[ -z "$OUT" ] || fail "a bad script ran commands: $OUT"

run badarg --assets-overlay "$FIXTURE" <<'S'
frames many
S
expect_status 1 "bad argument"
expect_err 'line 1: count "many" is not a number' "bad argument"

run badfile --assets-overlay "$FIXTURE" <<'S'
wait-for Button_Count
screenshot /nonexistent-folder/shot.png
S
expect_status 1 "screenshot into a missing folder"
expect_err "line 2: could not write screenshot /nonexistent-folder/shot.png" "missing folder"

set +e
"$GAME" --headless --data-dir "$WORK/nofile" --script "$WORK/does-not-exist.jks" > /dev/null 2> "$WORK/nofile.err"
STATUS=$?
set -e
ERR=$(cat "$WORK/nofile.err")
expect_status 1 "missing script file"
expect_err "cannot read script $WORK/does-not-exist.jks" "missing script file"

set +e
"$GAME" --headless --frobnicate > /dev/null 2> "$WORK/opt.err"
STATUS=$?
set -e
ERR=$(cat "$WORK/opt.err")
expect_status 1 "unknown option"
expect_err "unknown option" "unknown option"

HELP=$("$GAME" --help)
for word in --headless --data-dir --assets-overlay --clock --seed --script --size \
            "wait S" "frames N" "wait-for NAME" "wait-clickable NAME" "click NAME" "tap X Y" \
            "press NAME" "release NAME" "type NAME TEXT" "text NAME" dialog save state \
            "tree [NAME]" "screenshot FILE" "clock YYYY" "expect-text NAME TEXT" quit; do
  grep -qF -- "$word" <<< "$HELP" || fail "--help does not mention $word"
done
finish
