#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/presentation/Size.h"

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

// The resources every screen shares: UI templates, icon and background sprites, boss names,
// narration texts, loading tips, the friends' texts and the floating texts. The monster catalogue
// and the monsters' pictures are added on top of these by ResourceManager
// (game/monsters/ResourceManager.h), which reads both.
// A packaged resource that is missing or malformed is fatal: the failure is logged with a fixed
// message and its details, and the app is asked to quit with kQuitStatus.
class SharedResources {
 public:
  static constexpr int kQuitStatus = 3;
  static constexpr const char* kResourceFailure = "リソースファイルの読み込みに失敗しました";
  static constexpr const char* kTipsFailure = "Tipsファイルの読み込みに失敗しました";
  static constexpr const char* kAdvertisementTip =
      "Tap advertisement\nand get a gold key!\n\n広告タップで\nゴールドキーをプレゼント！";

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

  // Templates, their sizes, narration and boss texts, then the sprites. A failure is fatal
  // (kResourceFailure); what was read before it stays.
  static void ReadShared();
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
  // A still copy of the floating text under transform_parent showing `text`, for a banner that
  // places itself (FloatingBanner); null before the templates are read.
  static engine::GameObject* CreateNewTextBanner(engine::RectTransform* transform_parent,
                                                 const std::string& text);
  // A fight's pool of `count` floating texts, waiting hidden under `holder` (see FloatingTexts).
  static void ReserveTextDamage(engine::RectTransform* holder, size_t count);
  // The runner of floating texts: scene control points it at its own; until then a runner of
  // this class is used.
  static inline AnimationManager* text_damage_animation_manager = nullptr;

  // Reads the tips on first use; a random one of them, the advertisement tip included.
  static std::string TipsAtRandom();

  // The readers' text helpers.
  // Carriage returns become line feeds, then each pair of line feeds (from the left, without
  // overlap) becomes one: CR LF ends and single blank lines pass, longer runs leave empty lines.
  static std::string NormalizeLines(std::string_view text);
  // The parts of `text` between separators, empty ones included: an empty text is one empty part.
  static std::vector<std::string_view> Split(std::string_view text, char separator);
  // Splits the loaded tips text into tips, appends the advertisement tip and turns every
  // backslash-n into a line break.
  static std::vector<std::string> SplitTips(std::string_view text);
  // Logs a packaged resource's failure (the fixed message, then its details) and asks the app to
  // quit with kQuitStatus.
  static void Fail(const char* message, const std::string& details);

  // Forgets everything read here, so that a test can read other assets.
  static void ResetSharedForTests();

 private:
  static engine::GameObject* Instantiate(const TemplateRef& kind,
                                         engine::RectTransform* transform_parent);
  static inline bool tips_read_ = false;
};

}  // namespace jewelkin
