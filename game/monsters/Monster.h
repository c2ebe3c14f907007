#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/Bind.h"
#include "engine/core/Object.h"
#include "game/monsters/Attribute.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/BattlePanel.h"
#include "game/monsters/Camp.h"
#include "game/monsters/Element.h"
#include "game/monsters/FieldEntity.h"
#include "game/monsters/ResourceManager.h"
#include "game/monsters/StatusCard.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/Frame.h"

namespace jewelkin {

// One monster in play: a catalogue row at a level, on a side, with its roster mark, its battle
// values and its ability. The player's roster holds one per catalogue row (level 0: not owned
// yet); battles and quests make further ones. Stats and texts read the virtual operations, so
// the boss kinds' overrides take effect everywhere. C++ calls the base's operations while a base
// is being built, so a derived kind that overrides the stats calls ResetBattleData() again in
// its own constructor.
// Its pictures are views it owns, one per picture, each reading these values: the status card
// (card(), game/monsters/StatusCard.h), the battle panel (panel(), BattlePanel.h) and the
// picture on the field with its attacks (entity(), FieldEntity.h). The arithmetic of a hit is
// DamageRules (DamageRules.h).
// Monsters are owned by shared pointers (roster, line-ups, quests) and held weakly by
// engine::Ref<Monster> (an engine::Object, as scene objects are): a handle tests false once the
// last owner has let the monster go. shared_from_this gives an owner back from a handle.
class Monster : public engine::Object, public std::enable_shared_from_this<Monster> {
 public:
  // An own monster's status card is built with it, or (the roster at start-up) when first used.
  enum class CardBuild { kNow, kLater };
  Monster(int32_t id, int32_t level, Camp camp, CardBuild card_build = CardBuild::kNow);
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
  // The same into `out` (its old content replaced): a buffer kept by its caller, which
  // allocates nothing once it has held the longest (kBattleAttributesMost bytes).
  void WriteBattleAttributes(std::string& out) const;
  static constexpr size_t kBattleAttributesMost = 3 * 41 + 2;
  // The longest such text there is (every value the least there is, coloured).
  static void WriteLongestBattleAttributes(std::string& out);

  static char CoefficientLetter(int32_t coefficient);
  // The idle motion of the monster's element (none for other elements), one pass a second.
  FrameTable frames_Blink() const;

  static std::string ElementName(Element element);
  // The name a script addresses this monster's battle panel by; the parts inside keep the
  // template's names. An own monster's panel is "BattlePanel_<id>" (the roster holds one
  // monster per catalogue row); a friend's or an opponent's is named by its place in the
  // line-up, "FriendPanel_<n>" / "EnemyPanel_<n>" counted from 1 (0 while it is in no line-up),
  // so two of one kind on the field stay apart.
  virtual std::string battle_panel_name() const;

  // One jewel of this monster: a new monster starts at half its maximum level, an owned one grows
  // halfway to the maximum, and one at the maximum gives M x M skill XP of its element instead.
  // Returns the new level (not yet written to the record: callers follow with SetMonsterLevel)
  // and the bilingual message of the change.
  int32_t LevelUp(std::string& message);

  // Takes the next recent mark; the save record keeps the ten most recently marked.
  void SetRecent();
  // Battle values back to the stats; the battle panel is refreshed when it exists.
  void ResetBattleData();
  // Drops the battle panel and lets the field entity go (it leaves with its scene).
  void Dispose();

  // ---- Abilities (MonsterAbility.cpp) ----
  // Twice the maximum level: the skill rank for own monsters, the level for the others.
  int32_t ability_value() const;
  std::string ability_value_text() const;
  std::string e_ability_detail() const;
  std::string j_ability_detail() const;
  std::string ability_name_and_detail() const;
  // Applies the ability once to the battle values of the monsters it affects in the battle
  // line-ups; with flash, each affected panel plays its raise or lower effect.
  void ApplyAbility(bool flash);

  // ---- The pictures ----
  // A card left for later is built and filled here, at its first use.
  StatusCard& card() {
    card_->BuildIfPending();
    return *card_;
  }
  const StatusCard& card() const {
    card_->BuildIfPending();
    return *card_;
  }
  bool card_pending() const { return card_->pending(); }
  // Drops the card without building one left for later.
  void DropCard() { card_->Destroy(); }
  BattlePanel& panel() { return *panel_; }
  FieldEntity& entity() { return *entity_; }

  // A completion action that runs `step` only while this monster lives (engine::Bind), so a
  // monster dropped while its animation runs is no longer touched. It is the bound callable
  // itself, not an Action, so an animation keeps it in place (no heap allocation).
  template <typename Step>
  auto IfAlive(Step step) {
    return engine::Bind(this, std::move(step));
  }

  Camp camp = Camp::Self;
  std::shared_ptr<const BaseMonster> base_monster;
  int32_t recent = 0;
  // The battle values, reset from the stats before each battle.
  int32_t current_attack = 0;
  int32_t current_defense = 0;
  int32_t current_speed = 0;
  int32_t current_vitality = 0;
  // The animation chains of the monster's pictures still running: a busy fighter does not act.
  int32_t action = 0;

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

 protected:
  // A kind with its own field behaviour (the bosses) brings its own entity, in its constructor.
  void set_entity(std::unique_ptr<FieldEntity> entity);

 private:
  int32_t id_ = 0;
  int32_t level_ = 0;
  std::unique_ptr<StatusCard> card_;
  std::unique_ptr<BattlePanel> panel_;
  std::unique_ptr<FieldEntity> entity_;
};

}  // namespace jewelkin
