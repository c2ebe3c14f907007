#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/Size.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace jewelkin {

class AnimationManager;

// A packaged UI template by name, built once when the resources are read to prove it loads.
struct TemplateRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

// Owns the monster catalogue and every resource the whole game shares: templates, icon and
// background sprites, boss names, narration texts, loading tips and the friends' texts.
// A packaged resource that is missing or malformed is fatal: the failure is logged with a fixed
// message and its details, and the app is asked to quit with kQuitStatus.
class ResourceManager {
 public:
  static constexpr int kQuitStatus = 3;
  static constexpr const char* kResourceFailure = "リソースファイルの読み込みに失敗しました";
  static constexpr const char* kMonsterFailure = "モンスターデータファイルの読み込みに失敗しました";
  static constexpr const char* kTipsFailure = "Tipsファイルの読み込みに失敗しました";
  static constexpr const char* kMonsterSpriteFailure =
      "モンスター画像ファイルの読み込みに失敗しました";
  static constexpr const char* kAdvertisementTip =
      "Tap advertisement\nand get a gold key!\n\n広告タップで\nゴールドキーをプレゼント！";

  static inline std::vector<std::shared_ptr<const BaseMonster>> base_monsters;
  static inline std::vector<std::string> tips;
  static inline std::vector<std::string> boss_e_names;
  static inline std::vector<std::string> boss_j_names;
  static inline std::string opening;
  static inline std::string ending;

  static inline TemplateRef template_PanelMonsterFullData;
  static inline TemplateRef template_PanelMonsterBattleData;
  static inline TemplateRef template_ImageCharacter;
  static inline TemplateRef template_PanelMonsterBattleEntity;
  static inline TemplateRef template_TextDamage;
  static inline Size full_status;
  static inline Size battle_status;
  static inline int32_t damage_text_font_size = 0;  // the floating numbers' template size

  static inline std::array<engine::SpriteRef, 5> sprite_Element;
  static inline std::array<engine::SpriteRef, 3> sprite_Friend;
  static inline engine::SpriteRef sprite_Gem, sprite_Gold, sprite_SilverKey, sprite_GoldKey,
      sprite_Light1, sprite_Light2, sprite_Question, sprite_Information, sprite_Treasure,
      sprite_Battle, sprite_Warlock, sprite_FinalWarlock;
  static inline engine::SpriteRef sprite_Background_World1, sprite_Background_World2,
      sprite_Background_World3, sprite_Background_World4, sprite_Background_Boss1,
      sprite_Background_Boss2;

  static const std::array<std::string, 3> friend_name;
  static const std::array<std::string, 3> friend_help_message;
  static const std::array<std::string, 3> friend_gratitude;

  // Templates, their sizes, a new empty catalogue, narration and boss texts, then the sprites.
  static void ReadResources();
  // The catalogue "Text/Monsters", in file order.
  static void ReadMonsters();
  // "Sprites/Monster/" + name, looked up on every call; none when there is no such sprite.
  static engine::SpriteRef GetMonsterSprite(const std::string& name);
  // New copies of the templates: under transform_parent keeping their local placement, or at
  // the top level when it is null. The caller owns the copy.
  static engine::GameObject* CreateNewFullStatus(engine::RectTransform* transform_parent = nullptr);
  static engine::GameObject* CreateNewBattleStatus(
      engine::RectTransform* transform_parent = nullptr);
  static engine::GameObject* CreateNewCharacterImage(
      engine::RectTransform* transform_parent = nullptr);
  static engine::GameObject* CreateNewMonsterBattleEntity(
      engine::RectTransform* transform_parent = nullptr);

  // A floating text (damage numbers, panel effects, screen text effects) under transform_parent at
  // (x, y, 0) showing `damage`: it rises once over `seconds`, then action_PostProcess runs (when
  // given) and the text is destroyed. Runs on text_damage_animation_manager.
  // While a fight's pool is reserved the text is one of its copies, taken back when it has
  // risen (game/presentation/FloatingTexts.h); the caller may change its looks at once and must
  // not keep it.
  static engine::GameObject* CreateNewTextDamage(
      engine::RectTransform* transform_parent, float x, float y, float seconds,
      const std::string& damage, std::function<void()> action_PostProcess = nullptr);
  // A fight's pool of `count` floating texts, waiting hidden under `holder` (see FloatingTexts).
  static void ReserveTextDamage(engine::RectTransform* holder, size_t count);
  // The runner of floating texts: scene control points it at its own; until then a runner of
  // this class is used.
  static inline AnimationManager* text_damage_animation_manager = nullptr;

  // Reads the tips on first use; a random one of them, the advertisement tip included.
  static std::string TipsAtRandom();

  // Carriage returns become line feeds, then each pair of line feeds (from the left, without
  // overlap) becomes one: CR LF ends and single blank lines pass, longer runs leave empty lines.
  static std::string NormalizeLines(std::string_view text);
  // One catalogue row from its line; throws std::runtime_error naming the column on bad input.
  static BaseMonster ParseMonsterRow(std::string_view line, int32_t index);
  // Splits the loaded tips text into tips, appends the advertisement tip and turns every
  // backslash-n into a line break.
  static std::vector<std::string> SplitTips(std::string_view text);

  // Forgets everything read, so that a test can read other assets.
  static void ResetForTests();

 private:
  static engine::GameObject* Instantiate(const TemplateRef& kind,
                                         engine::RectTransform* transform_parent);
  static engine::SpriteRef LoadMonsterSprite(const std::string& name);
  static inline bool tips_read_ = false;
  // Each monster picture looked up once: later lookups (every panel, banner and handle of a
  // fight) find it here without building its path again.
  static inline std::map<std::string, engine::SpriteRef, std::less<>> monster_sprites_;
};

}  // namespace jewelkin
