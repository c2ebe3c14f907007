#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/routine/Routine.h"
#include "game/presentation/OrientationLayout.h"

namespace engine {
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace jewelkin {

class BossMonster;
class Monster;
class UserStatus;

// The fight screen under the boss battle (Boss) and the boss rush (BossRush): the HUD both
// scenes place (the background, the field, the status panel and the two action bars), the
// fighters' places and panels, the line-up's order, the shakes and the fight loop that fills the
// bars every frame and lets a full one attack. A screen adds who fights and what a win or a loss
// does; each registers with Registration<Screen>(name), which declares the HUD's references.
class BossFight : public engine::Component {
 public:
  // Where the fighters stand: the boss above the middle of the field, the challengers below.
  static constexpr engine::Vec3 kBossHome{0, 140, 0};
  static constexpr engine::Vec3 kFighterHome{0, -240, 0};
  // From the screen's edge to a panel on a wide screen.
  static constexpr float kPanelMargin = 40;

  // The HUD of Templates/Panel_BattleHud, the same in both scenes.
  engine::Ref<engine::Image> image_Background;
  engine::Ref<engine::RectTransform> rect_transform_Background;
  engine::Ref<engine::RectTransform> rect_transform_BattleField;
  engine::Ref<engine::RectTransform> rect_transform_BattleStatus;
  engine::Ref<engine::Slider> slider_ActionBar_Ally, slider_ActionBar_Enemy;
  engine::Ref<engine::Image> image_ActionBar_Ally, image_ActionBar_Enemy;

  std::shared_ptr<Monster> monster_AllyFighter;
  std::shared_ptr<BossMonster> boss_monster;
  // This frame's gains and the bars' points.
  struct Points {
    int32_t speed_ally = 0, speed_enemy = 0;
    int32_t action_point_ally = 0, action_point_enemy = 0;
  };
  Points points;

  // A screen's registration with the HUD's references declared; the screen adds its own.
  template <typename Screen>
  static engine::ScriptClass<Screen> Registration(std::string name);

  // Keeps both panels in their places when the screen turns.
  void Update() override;

  // The roster's collected monsters, lowest level first (ties in roster order), their battle
  // values reset.
  static std::vector<std::shared_ptr<Monster>> OwnFighters();
  // Where the two panels stand on a field of this size: in portrait the boss's at the top
  // centre and the challenger's at the bottom centre; on a wide screen, where the field is too
  // low for a panel above and below, the boss's at the left and the challenger's at the right.
  static engine::Vec3 BossPanelPosition(engine::Vec2 field);
  static engine::Vec3 FighterPanelPosition(engine::Vec2 field);

  // Sends in the next fighter of the line-up, if any stands.
  virtual void SummonNext() = 0;
  virtual engine::Routine Win() = 0;
  virtual engine::Routine Lose() = 0;

 protected:
  // The start both screens share: the battle's rolls, the landscape layout and the arrival.
  void BeginFight();
  // The boss comes in: its panel at the top centre of the status panel, the boss growing in at a
  // random spot above the middle, its picture on the opponent's bar. The field moves under the
  // bars and panels of the HUD.
  void EnterBoss(std::shared_ptr<BossMonster> boss);
  // Builds the fighters' panels now, hidden in the status panel, so that sending one in later
  // does not build it in the middle of the fight (called while the fade covers the screen).
  void BuildPanels(const std::vector<std::shared_ptr<Monster>>& fighters);
  // The fighter's panel slides in from the right to the bottom centre; the fighter falls in as a
  // jewel at a random spot below the middle; its picture goes on the ally's bar.
  void SendIn(const std::shared_ptr<Monster>& fighter);
  // Until the boss or the last fighter falls: one step a frame, then the win or the loss.
  engine::Routine Fight();
  // What a screen does when its fighter has fallen, before the next one is sent in.
  virtual void FighterDown(Monster& fighter);
  void SetActionBars();
  // The background sways `passes` times over `seconds`.
  void Shake(float seconds, int32_t passes);
  // The openings of a win (the light and the shake) and of a loss.
  void BeginWin();
  void BeginLose();
  // The XP of the beaten boss into the record's common pool.
  void PayDefeatXP(UserStatus& record, uint64_t xp);

 private:
  // One frame of the fight: both bars fill by the current speeds (scale 500, floor 166); a full
  // bar attacks, the challenger first. A fallen fighter is sent off and the next one sent in.
  void FrameStep();
  engine::Vec2 boss_panel_field_{0, 0};
  OrientationLayout layout_;  // the opponent's action bar below the header in landscape
};

template <typename Screen>
engine::ScriptClass<Screen> BossFight::Registration(std::string name) {
  engine::ScriptClass<Screen> script(std::move(name));
  script.Reference("Image_BattleBackground", &BossFight::image_Background)
      .Reference("Image_BattleBackground", &BossFight::rect_transform_Background)
      .Reference("Panel_BattleField", &BossFight::rect_transform_BattleField)
      .Reference("Panel_BattleStatus", &BossFight::rect_transform_BattleStatus)
      .Reference("Slider_Ally", &BossFight::slider_ActionBar_Ally)
      .Reference("Slider_Enemy", &BossFight::slider_ActionBar_Enemy)
      .Reference("Handle_Ally", &BossFight::image_ActionBar_Ally)
      .Reference("Handle_Enemy", &BossFight::image_ActionBar_Enemy);
  return script;
}

}  // namespace jewelkin
