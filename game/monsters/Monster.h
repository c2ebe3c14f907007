#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/Object.h"
#include "game/monsters/Attribute.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/Camp.h"
#include "game/monsters/Element.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/Frame.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace jewelkin {

class EmojiText;

// What the status card of an own monster shows: a silhouette until the monster is collected.
struct FullStatusContent {
  std::string e_name, j_name;
  std::string rarity;
  std::string element;    // the Element value's name: "Wood" ... "Void"
  std::string attribute;  // the stats once collected, the coefficient letters before
  std::string level;
  std::string level_max;
  std::string e_ability_name, j_ability_name;
  std::string icon;  // monster picture name: "Secret" until collected
  engine::Color icon_color;
  std::optional<engine::Color> card_color;  // the card is tinted only once collected
  bool button_enabled = false;
};

// One monster in play: a catalogue row at a level, on a side. The player's roster holds one per
// catalogue row (level 0: not owned yet); battles and quests make further ones. Stats and texts
// read the virtual operations, so the boss kinds' overrides take effect everywhere. C++ calls the
// base's operations while a base is being built, so a derived kind that overrides the stats
// calls ResetBattleData() again in its own constructor.
// Monsters are owned by shared pointers (roster, line-ups, quests) and held weakly by
// engine::Ref<Monster> (an engine::Object, as scene objects are): a handle tests false once the
// last owner has let the monster go. shared_from_this gives an owner back from a handle.
class Monster : public engine::Object, public std::enable_shared_from_this<Monster> {
 public:
  Monster(int32_t id, int32_t level, Camp camp);
  ~Monster() override;

  virtual int32_t id() const { return id_; }
  virtual void set_id(int32_t v) { id_ = v; }
  virtual int32_t level() const { return level_; }
  virtual void set_level(int32_t v) { level_ = v; }
  virtual std::string e_name() const { return base_monster->e_name; }
  virtual std::string j_name() const { return base_monster->j_name; }
  virtual uint32_t rarity() const { return base_monster->rarity; }
  virtual Element element() const { return base_monster->element; }
  virtual int32_t attack() const;
  virtual int32_t defense() const;
  virtual int32_t speed() const;
  virtual int32_t vitality() const;
  virtual engine::SpriteRef sprite() const;
  virtual engine::SpriteRef sprite_element() const;
  virtual void Dispose();

  // Values of the catalogue row.
  int32_t index() const { return base_monster->index; }
  const std::string& icon() const { return base_monster->icon; }
  const std::string& e_ability_name() const { return base_monster->e_ability_name; }
  const std::string& j_ability_name() const { return base_monster->j_ability_name; }
  Camp ability_target() const { return base_monster->ability_target; }
  Attribute ability_attribute() const { return base_monster->ability_attribute; }

  // For the own roster the skill rank of the element, else the monster's own level.
  int32_t max_level() const;
  bool exists() const { return level() > 0; }
  bool is_dead() const { return current_vitality <= 0; }

  std::string e_name_short() const;
  std::string j_name_short() const;
  std::string emoji_element() const;
  std::string e_element() const;
  std::string j_element() const;
  engine::Color color_element() const;
  engine::Color color_camp() const;
  std::string rarity_string() const;
  std::string attribute_string() const;
  std::string attribute_coefficient_string() const;
  // Attack, defense and speed in battle, coloured by how they compare with the stats.
  std::string battle_attribute_string() const;

  static char CoefficientLetter(int32_t coefficient);
  // The idle motion of the monster's element (none for other elements), one pass a second.
  FrameTable frames_Blink() const;

  static std::string ElementName(Element element);
  // The card's contents from the monster's current values (own monsters only carry a card).
  FullStatusContent full_status_content() const;
  // Fill the whole card / refresh what changes with level and skill ranks; nothing for a monster
  // without a card (other camps), and the refresh leaves an uncollected card as it is.
  void InitializeFullStatus();
  void UpdateFullStatus();
  // Drops the card with the monster when a roster is replaced.
  void DestroyFullStatus();
  // The names a script addresses this monster's objects by; the parts inside keep the template's
  // names ("Card_12/Text_Level"). An own monster's card is "Card_<id>" and its battle panel
  // "BattlePanel_<id>" (the roster holds one monster per catalogue row); a friend's or an
  // opponent's panel is named by its place in the line-up, "FriendPanel_<n>" / "EnemyPanel_<n>"
  // counted from 1 (0 while it is in no line-up), so two of one kind on the field stay apart.
  std::string card_name() const;
  virtual std::string battle_panel_name() const;

  // One jewel of this monster: a new monster starts at half its maximum level, an owned one grows
  // halfway to the maximum, and one at the maximum gives M x M skill XP of its element instead.
  // Returns the new level (not yet written to the record: callers follow with SetMonsterLevel)
  // and the bilingual message of the change.
  int32_t LevelUp(std::string& message);
  // The jump of the picture on the status card when its jewel dialog opens: up to twice its size,
  // the element's blink, then back to its place on the card and its size.
  void WarCry();

  // Takes the next recent mark; the save record keeps the ten most recently marked.
  void SetRecent();
  // Battle values back to the stats; the battle panel is refreshed when it exists.
  void ResetBattleData();

  // ---- Battle: abilities (MonsterAbility.cpp) ----
  // Twice the maximum level: the skill rank for own monsters, the level for the others.
  int32_t ability_value() const;
  std::string ability_value_text() const;
  std::string e_ability_detail() const;
  std::string j_ability_detail() const;
  std::string ability_name_and_detail() const;
  // Applies the ability once to the battle values of the monsters it affects in the battle
  // line-ups; with flash, each affected panel plays its raise or lower effect.
  void ApplyAbility(bool flash);

  // ---- Battle: panel, field entity and attacks (MonsterBattle.cpp) ----
  // Each property builds its object on first use and again after it was destroyed.
  engine::GameObject* game_object_BattleStatus();
  engine::Image* image_BattleStatus();
  engine::Button* button_BattleStatus();
  engine::RectTransform* rect_transform_BattleStatus();
  void set_game_object_BattleStatus(engine::GameObject* v);
  void set_image_BattleStatus(engine::Image* v);
  void set_button_BattleStatus(engine::Button* v);
  void set_rect_transform_BattleStatus(engine::RectTransform* v);
  // The panel when it exists, without building one.
  engine::GameObject* existing_game_object_BattleStatus() const;
  engine::GameObject* game_object_Anchor();
  engine::RectTransform* rect_transform_Anchor();
  engine::RectTransform* rect_transform_BattleEntity();
  engine::Image* image_BattleEntity();
  engine::RectTransform* rect_transform_Vitality_BattleEntity();
  void set_game_object_Anchor(engine::GameObject* v);
  void set_rect_transform_Anchor(engine::RectTransform* v);
  void set_rect_transform_BattleEntity(engine::RectTransform* v);
  void set_image_BattleEntity(engine::Image* v);
  void set_rect_transform_Vitality_BattleEntity(engine::RectTransform* v);

  // The anchor's local position on the field, cut toward zero.
  int32_t x();
  int32_t y();
  virtual void InitializeBattleStatus();
  virtual void InitializeBattleEntity();
  void UpdateBattleStatus();
  virtual void PutToBattleField(engine::RectTransform* transform_battlefield,
                                engine::Vec3 vector3_position);
  void ChangeToMonster();
  void ReturnFromBattleField();
  void ChangeToJewel();
  void Forward();
  void Backward();
  void ExpandBattlePanel(const std::string& effect);
  void ShrinkBattlePanel(const std::string& effect);
  void BattlePanelAnimation(const std::string& effect, FrameTable frames);

  // An attack's own keyframe table: the attacker's lunge, doubled in place for the knock-back.
  using AttackFrames = std::shared_ptr<std::vector<Frame>>;
  virtual void AttackTo(Monster* monster_target);
  virtual void HitTo(Monster* monster_target, AttackFrames frames_attack);
  virtual void TakeDamage(int32_t damage, AttackFrames frames_attack);
  virtual void ShowDamage(int32_t damage);
  void FlashBattlePanel(int32_t repeat);

  // The status card's button (the card itself is the roster's).
  void SetFullStatusInteractable(bool interactable);

  // The damage of one hit: what attack exceeds defense by, plus a random 0 to max_level.
  static int32_t RollDamage(int32_t attack, int32_t defense, int32_t max_level);
  // The knock-back offset v of an anchor at p, cut so that the anchor stays in the square
  // from -300 to 300.
  static engine::Vec3 ClampKnockBack(engine::Vec3 p, engine::Vec3 v);
  // The second damage number grows with the share of the full vitality a hit takes, up to twice.
  static int32_t DamageFontSize(int32_t damage, int32_t vitality, int32_t font_size);
  // Where a new damage number under `parent` rises from near `spot`: the first of three places
  // around it that keeps clear of the numbers still rising there (or the clearest), so that the
  // numbers of quick hits, on one fighter or on the next one at the same spot, read apart.
  static engine::Vec3 DamagePlace(const engine::RectTransform* parent, engine::Vec3 spot);

  engine::Ref<engine::Text> text_EName_Battle, text_JName_Battle, text_Rarity_Battle,
      text_Level_Battle, text_Attribute_Battle, text_Vitality_Battle;
  engine::Ref<engine::RectTransform> rect_transform_Icon_Battle;
  engine::Ref<engine::Image> image_Icon_Battle;
  engine::Ref<engine::Image> image_Element_Battle;
  engine::Ref<engine::Slider> slider_Vitality_Battle;
  engine::Ref<engine::Slider> slider_Vitality_BattleEntity;

  Camp camp = Camp::Self;
  std::shared_ptr<const BaseMonster> base_monster;
  int32_t recent = 0;
  int32_t current_attack = 0;
  int32_t current_defense = 0;
  int32_t current_speed = 0;
  int32_t current_vitality = 0;
  int32_t action = 0;

  // The status card of an own monster and its parts, found by child name in the card template.
  engine::Ref<engine::GameObject> game_object_FullStatus;
  engine::Ref<engine::Image> image_FullStatus;
  engine::Ref<engine::Button> button_FullStatus;
  engine::Ref<engine::RectTransform> rect_transform_FullStatus;
  engine::Ref<engine::Text> text_EName_Full, text_JName_Full, text_Rarity_Full, text_EElement_Full,
      text_Attribute_Full, text_Level_Full, text_LevelMax_Full, text_EAbilityName_Full,
      text_JAbilityName_Full;
  engine::Ref<EmojiText> emojiText_EAbilityDetail_Full, emojiText_JAbilityDetail_Full;
  engine::Ref<engine::Image> image_Icon_Full;
  engine::Ref<engine::RectTransform> rect_transform_Icon_Full;
  engine::Ref<engine::Image> image_Element_Full;

  static inline int32_t recent_number = 0;
  // Runs the monsters' own movements.
  static inline AnimationManager animation_manager;
  static const FrameTable frames_BlinkWood, frames_BlinkFire, frames_BlinkEarth, frames_BlinkMetal,
      frames_BlinkWater;

  static constexpr engine::Color color_wood{0, 1, 0.5f, 1};
  static constexpr engine::Color color_fire{1, 0.5f, 0, 1};
  static constexpr engine::Color color_earth{0.7f, 0.7f, 0, 1};
  static constexpr engine::Color color_metal{0.8f, 0.8f, 0.7f, 1};
  static constexpr engine::Color color_water{0.7f, 0.5f, 1, 1};
  static constexpr engine::Color color_void{0.5f, 0, 0.5f, 1};
  static constexpr engine::Color color_self{0.2f, 0.2f, 0.8f, 1};
  static constexpr engine::Color color_enemy{0.8f, 0.2f, 0.2f, 1};
  static constexpr engine::Color color_ally{0.2f, 0.8f, 0.2f, 1};
  static constexpr int32_t forward_pixels = 30;
  // The floating text of an ability's effect beside a battle panel: its size, its gap to the
  // panel and how far it rises.
  static constexpr int32_t PANEL_EFFECT_FONT_SIZE = 48;
  static constexpr float PANEL_EFFECT_GAP = 24;
  static constexpr float PANEL_EFFECT_RISE = 100;

  static const FrameTable frames_FallGem_Self, frames_FallGem_Enemy, frames_FallGem_Ally;
  static const FrameTable frames_ReturnGem_Self, frames_ReturnGem_Enemy, frames_ReturnGem_Ally;
  static const FrameTable frames_Forward, frames_Backward;

  // Where the screen wants this fighter to stand: the random spots of entering and of drifting
  // back after a hit are drawn around it, so that the two sides keep apart on the field.
  engine::Vec3 home_offset{0, 0, 0};

 protected:
  // Completion actions of animations hold the monster weakly (engine::Ref, the liveness of
  // engine::Object): a monster dropped while its animation runs is no longer touched. A derived
  // kind holds itself the same way: `engine::Ref<BossMonster> self(this)`.
  Action IfAlive(std::function<void(Monster&)> step);
  // One forward or backward move of the anchor by the given frames.
  void Step(const FrameTable& frames, bool forward);

 private:
  // Where the card's layout put the picture that WarCry moves, read at its first cry.
  engine::Ref<engine::RectTransform> war_cry_icon_;
  engine::Vec2 war_cry_home_;
  int32_t id_ = 0;
  int32_t level_ = 0;

  void BuildFullStatus();

  engine::Ref<engine::GameObject> _game_object_BattleStatus;
  engine::Ref<engine::Image> _image_BattleStatus;
  engine::Ref<engine::Button> _button_BattleStatus;
  engine::Ref<engine::RectTransform> _rect_transform_BattleStatus;
  engine::Ref<engine::GameObject> _game_object_Anchor;
  engine::Ref<engine::RectTransform> _rect_transform_Anchor;
  engine::Ref<engine::RectTransform> _rect_transform_BattleEntity;
  engine::Ref<engine::Image> _image_BattleEntity;
  engine::Ref<engine::RectTransform> _rect_transform_Vitality_BattleEntity;
};

}  // namespace jewelkin
