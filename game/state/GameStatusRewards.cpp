// The jewel and key rewards of GameStatus (kept apart from the shared state in GameStatus.cpp).
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {

void GameStatus::GetSilverKey() {
  user_status->keys()[1] += 1;
  DialogManager::OpenDialog(
      ResourceManager::sprite_SilverKey, "Silver Key",
      "You got a Silver Key!\n\nシルバーキーを1個手に入れた！", [] { UpdateUserStatus(); },
      [] { SceneController::Light(engine::Color{0, 1, 1, 0.5f}, 1.f, nullptr); });
}

void GameStatus::GetGoldKey() {
  user_status->keys()[0] += 1;
  DialogManager::OpenDialog(
      ResourceManager::sprite_GoldKey, "Gold Key",
      "You got a Gold Key!\n\nゴールドキーを1個手に入れた！", [] { UpdateUserStatus(); },
      [] { SceneController::Light(engine::Color{1, 0.92f, 0.016f, 0.5f}, 2.f, nullptr); });
}

}  // namespace jewelkin
