#include "engine/base/TestReset.h"

#include "game/battle/BattleStatus.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/Options.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/KeptData.h"

namespace jewelkin {
namespace {

// The game's managers in the engine's Game stage (after the scenes are gone): the screens'
// animation runners and dialog queue first, then the battle line-ups, the run's state and last
// the catalogue the others read.
void ResetGameForTests() {
  SceneController::ResetForTests();
  DialogManager::ResetForTests();
  EmojiText::ResetForTests();
  BattleStatus::ResetForTests();
  GameStatus::ResetForTests();
  KeptData::ResetForTests();
  ResourceManager::ResetForTests();
  Options::ResetForTests();
}

const engine::TestReset kReset{engine::ResetStage::Game, "Jewelkin", &ResetGameForTests};

}  // namespace
}  // namespace jewelkin
