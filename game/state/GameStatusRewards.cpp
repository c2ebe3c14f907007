// The jewel and key rewards of GameStatus (kept apart from the shared state in GameStatus.cpp).
#include <limits>
#include <memory>
#include <string>

#include "engine/ui/Button.h"
#include "game/audio/Sounds.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// One more key, never past the largest count a record holds.
void AddKey(int32_t& count) {
  // The test comes before the increment because signed overflow is undefined in C++; a count at
  // 2147483647 stays there.
  if (count < std::numeric_limits<int32_t>::max()) ++count;
}

}  // namespace

// A level of 0 before the call means the jewel is new, and that one test picks the save, the
// dialog title, the sound and the light. An id outside the roster makes at() throw; a negative one
// turns into a huge index and throws too.
void GameStatus::GetJewel(int32_t id) {
  const std::shared_ptr<Monster> monster = monsters().at(static_cast<size_t>(id));
  const int32_t old_level = monster->level();
  std::string message;
  const int32_t new_level = monster->LevelUp(message);
  SetMonsterLevel(monster->id(), new_level);
  // Only a new jewel is saved here; a repeat one raises the level without a save in this method.
  if (old_level == 0) user_status->Save();
  const engine::Color color = monster->color_element();
  if (monster->card().button) monster->card().button->interactable = true;
  const float rarity = static_cast<float>(monster->rarity());
  // The last callback captures the shared pointer by value, so the monster outlives a roster that
  // is replaced while the dialog still holds it. For a new jewel of rarity 3 it passes 3 * 0.5 +
  // 0.5 = 2 to the light.
  DialogManager::OpenDialog(
      ResourceManager::sprite_Gem, old_level > 0 ? "↑ UP!" : "NEW!",
      monster->card().rect_transform.get(), message, [] { UpdateUserStatus(); },
      [monster, old_level, color, rarity] {
        monster->card().WarCry();
        Sound::Play(old_level > 0 ? Sound::LevelUp : Sound::NewMonster);
        if (old_level > 0) {
          SceneController::Light(engine::Color{color.r, color.g, color.b, 0.5f}, 1.f, nullptr);
        } else {
          // A new jewel's light holds the dialog's buttons; a tap ends it early.
          SceneController::HoldingLight(engine::Color{color.r, color.g, color.b, 0.8f},
                                        rarity * 0.5f + 0.5f, nullptr);
        }
      });
}

void GameStatus::GetSilverKey() {
  // Entry 1 counts silver keys and entry 0 gold ones; AddKey gets a reference and so changes the
  // record itself.
  AddKey(user_status->keys()[1]);
  DialogManager::OpenDialog(
      ResourceManager::sprite_SilverKey, "Silver Key",
      "You got a Silver Key!\n\nシルバーキーを1個手に入れた！", [] { UpdateUserStatus(); },
      [] {
        Sound::Play(Sound::KeyFound);
        SceneController::Light(engine::Color{0, 1, 1, 0.5f}, 1.f, nullptr);
      });
}

void GameStatus::GetGoldKey() {
  AddKey(user_status->keys()[0]);
  DialogManager::OpenDialog(
      ResourceManager::sprite_GoldKey, "Gold Key",
      "You got a Gold Key!\n\nゴールドキーを1個手に入れた！", [] { UpdateUserStatus(); },
      [] {
        Sound::Play(Sound::KeyFound);
        SceneController::Light(engine::Color{1, 0.92f, 0.016f, 0.5f}, 2.f, nullptr);
      });
}

}  // namespace jewelkin
