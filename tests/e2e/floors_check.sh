#!/usr/bin/env bash
# The folder floors' check (scripts/check-floors) on a copy of the sources: the tree as it stands
# passes, and each include planted against the floors fails it, naming the arrow and its line.
source "$(dirname "$0")/lib/common.bash" "$1"
ROOT="$TESTS_DIR/.."
CHECK="$ROOT/scripts/check-floors"

fresh() {
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree"
  cp -r "$ROOT/docs" "$ROOT/engine" "$ROOT/game" "$WORK/tree/"
}

# check WHAT : runs the check on the copy; sets STATUS and ERR.
check() {
  set +e
  ERR=$(python3 "$CHECK" "$WORK/tree" 2>&1 > /dev/null)
  STATUS=$?
  set -e
}

fresh
check
expect_status 0 "the tree as it stands"

# file | include planted at its end | what the check must say
while IFS='|' read -r file include said; do
  fresh
  lines=$(wc -l < "$WORK/tree/$file")
  echo "#include \"$include\"" >> "$WORK/tree/$file"
  check
  expect_status 1 "$file including $include"
  expect_err "$said: $file:$((lines + 1))" "$file including $include"
done <<'T'
game/monsters/Monster.cpp|game/battle/BattleStatus.h|game/monsters -> game/battle (a higher floor)
game/monsters/MonsterJewel.cpp|game/state/GameStatus.h|game/monsters -> game/state (a higher floor)
game/presentation/SceneController.cpp|game/monsters/ResourceManager.h|game/presentation -> game/monsters (a higher floor)
game/battle/Battle.cpp|game/options/TransferCode.h|game/battle -> game/options (the same floor)
engine/core/Scene.h|game/base/SceneNames.h|engine/core -> game/base (the engine never includes the game)
T

# An upward arrow makes a cycle with the downward ones already there, and that is named too.
fresh
echo '#include "game/state/GameStatus.h"' >> "$WORK/tree/game/monsters/Monster.cpp"
check
expect_err "game/monsters <-> game/state" "the cycle of an upward arrow"

# No list in the doc lets an arrow pass.
fresh
printf '\n<!-- floors: arrows still to take down -->\n```text\ngame/monsters -> game/battle\n```\n' \
  >> "$WORK/tree/docs/ENGINE.md"
echo '#include "game/battle/BattleStatus.h"' >> "$WORK/tree/game/monsters/StatusCard.cpp"
check
expect_status 1 "an arrow listed in the doc"

# A folder on no floor fails until it is placed.
fresh
mkdir -p "$WORK/tree/game/extra"
echo '#include "game/base/SceneNames.h"' > "$WORK/tree/game/extra/Extra.cpp"
check
expect_status 1 "a folder on no floor"
expect_err "folders on no floor of docs/ENGINE.md: game/extra" "a folder on no floor"

finish
