#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/monsters/BaseMonster.h"
#include "game/presentation/SharedResources.h"

namespace jewelkin {

// Owns the monster catalogue and the monsters' pictures, on top of the resources every screen
// shares (SharedResources, a floor below: templates, icons, backgrounds, texts, tips, floating
// texts), and reads both. A missing or malformed catalogue or picture is fatal like any other
// packaged resource.
class ResourceManager : public SharedResources {
 public:
  static constexpr const char* kMonsterFailure = "モンスターデータファイルの読み込みに失敗しました";
  static constexpr const char* kMonsterSpriteFailure =
      "モンスター画像ファイルの読み込みに失敗しました";

  static inline std::vector<std::shared_ptr<const BaseMonster>> base_monsters;

  // A new empty catalogue and picture lookup, then the shared resources (ReadShared).
  static void ReadResources();
  // The catalogue "Text/Monsters", in file order.
  static void ReadMonsters();
  // "Sprites/Monster/" + name, looked up on every call; none when there is no such sprite.
  static engine::SpriteRef GetMonsterSprite(const std::string& name);

  // One catalogue row from its line; throws std::runtime_error naming the column on bad input.
  static BaseMonster ParseMonsterRow(std::string_view line, int32_t index);

  // Forgets everything read, the shared resources too, so that a test can read other assets.
  static void ResetForTests();

 private:
  static engine::SpriteRef LoadMonsterSprite(const std::string& name);
  // Each monster picture looked up once: later lookups (every panel, banner and handle of a
  // fight) find it here without building its path again.
  static inline std::map<std::string, engine::SpriteRef, std::less<>> monster_sprites_;
};

}  // namespace jewelkin
