#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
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
class Text;
}  // namespace engine

namespace jewelkin {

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
class Monster {
 public:
  Monster(int32_t id, int32_t level, Camp camp);
  virtual ~Monster();
  Monster(const Monster&) = delete;
  Monster& operator=(const Monster&) = delete;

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

  // One jewel of this monster: a new monster starts at half its maximum level, an owned one grows
  // halfway to the maximum, and one at the maximum gives M x M skill XP of its element instead.
  // Returns the new level (not yet written to the record: callers follow with SetMonsterLevel)
  // and the bilingual message of the change.
  int32_t LevelUp(std::string& message);

  // Takes the next recent mark; the save record keeps the ten most recently marked.
  void SetRecent();
  void ResetBattleData();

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
  engine::Ref<engine::Text> emojiText_EAbilityDetail_Full, emojiText_JAbilityDetail_Full;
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

 private:
  int32_t id_ = 0;
  int32_t level_ = 0;

  void BuildFullStatus();
};

}  // namespace jewelkin
