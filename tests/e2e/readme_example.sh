#!/usr/bin/env bash
# The README's example script runs on the real game as written.
source "$(dirname "$0")/lib/common.bash" "$1"
run example < "$E2E_DIR/example.jks"
expect_status 0 "README example"
expect_out '"scenes":["Fader","Dialog","Login"]' "README example"
expect_out '"name":"Text_Tips"' "README example"
[ -f /tmp/jewelkin-start.png ] || fail "README example wrote no screenshot"
finish
