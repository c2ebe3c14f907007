/*
 * Runs a boss battle as a race between two action bars and places the fighters, their panels and
 * the bars on the screen. A derived screen brings the boss in with EnterBoss and a challenger with
 * SendIn before it starts Fight, which reads boss_monster at once and takes a missing challenger
 * for a loss. Fight then calls FrameStep frame by frame; that step adds to the shared points,
 * starts attacks and asks the screen's SummonNext for a replacement when the challenger has
 * fallen. Update works beside the loop and moves the panels when the field changes size.
 */
#include "game/battle/BossFight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/audio/Sounds.h"
#include "game/battle/BattleRules.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// The table holds only the target: SendIn puts its panel at a start position first, while
// FrameStep lets the slide begin where the panel stands.
FrameTable ToPosition(engine::Vec3 v) {
  Frame f;
  f.set_position(v);
  f.position_style = AnimationStyle::Absolute;
  return OneKeyframeTable(f);
}

}  // namespace

void BossFight::BeginFight() {
  BattleStatus::SeedRolls();
  layout_.Add(&slider_ActionBar_Enemy->transform(), {{0, BattleRules::kWideEnemyBarY}, {1000, 30}});
  Sound::Play(Sound::BossArrival);
}

void BossFight::Update() {
  layout_.Follow();
  // The size is not stored while there is no boss, so a change made before EnterBoss is still
  // noticed by the first update after it.
  if (!boss_monster || !rect_transform_BattleField) return;
  // Both panels where they belong for the field's current size (the screen may have turned).
  const engine::Vec2 field = rect_transform_BattleField->size();
  if (field.x == boss_panel_field_.x && field.y == boss_panel_field_.y) return;
  boss_panel_field_ = field;
  boss_monster->panel().rect_transform()->set_localPosition(BossPanelPosition(field));
  // A dead fighter's panel is left alone, because FrameStep is about to slide it off the screen.
  if (monster_AllyFighter && !monster_AllyFighter->is_dead())
    monster_AllyFighter->panel().rect_transform()->set_localPosition(FighterPanelPosition(field));
}

void BossFight::SetActionBars() {
  slider_ActionBar_Ally->set_value(static_cast<float>(points.action_point_ally));
  slider_ActionBar_Enemy->set_value(static_cast<float>(points.action_point_enemy));
}

void BossFight::Shake(float seconds, int32_t passes) {
  BattleStatus::animation_manager.Animation(rect_transform_Background.get(),
                                            AnimationPattern::frames_SwayVertical, seconds, passes);
}

std::vector<std::shared_ptr<Monster>> BossFight::OwnFighters() {
  std::vector<std::shared_ptr<Monster>> own;
  for (const auto& m : GameStatus::monsters())
    if (m->exists()) own.push_back(m);
  std::stable_sort(own.begin(), own.end(),
                   [](const auto& a, const auto& b) { return a->level() < b->level(); });
  for (const auto& m : own) {
    m->ResetBattleData();
    m->entity().home_offset = kFighterHome;
  }
  return own;
}

void BossFight::EnterBoss(std::shared_ptr<BossMonster> boss) {
  boss_monster = std::move(boss);
  // The parameter is empty after the move, so everything below goes through the member.
  BossMonster& b = *boss_monster;
  engine::RectTransform* field = rect_transform_BattleField.get();
  b.entity().home_offset = kBossHome;
  // The field draws first, under the bars and the panels: a grown (or the final, larger and
  // spinning) warlock never hides its own panel, its vitality or the action bars.
  field->SetAsFirstSibling();
  engine::RectTransform* panel = b.panel().rect_transform();
  panel->SetParent(rect_transform_BattleStatus.get(), false);
  panel->set_localPosition(BossPanelPosition(field->size()));
  // Around kBossHome this gives x from -200 to 200 and, with y halved, a height from 40 to 240.
  const int32_t x = engine::Random::Range(-200, 200);
  const int32_t y = engine::Random::Range(-200, 200);
  // Half the height's spread keeps the grown warlock clear of its own panel.
  b.entity().PutToBattleField(
      field, {static_cast<float>(x) + kBossHome.x, static_cast<float>(y) / 2 + kBossHome.y, 0});
  image_ActionBar_Enemy->sprite = b.sprite();
  image_ActionBar_Enemy->color = b.color_element();
}

// Positions count from the field's lower left corner. On a field of 1000 x 600 a panel 300 wide
// stands at x = 40 + 150 = 190, y = 300. A square field takes the portrait branch, where the
// header's clearance is also taken off the top.
engine::Vec3 BossFight::BossPanelPosition(engine::Vec2 field) {
  const auto w = static_cast<float>(ResourceManager::battle_status.width);
  const int32_t h = ResourceManager::battle_status.height;
  if (field.x > field.y) return {kPanelMargin + w / 2, field.y * 0.5f, 0};
  return {field.x * 0.5f, field.y - static_cast<float>(h / 2) - BattleRules::kHeaderClearance, 0};
}

engine::Vec3 BossFight::FighterPanelPosition(engine::Vec2 field) {
  const auto w = static_cast<float>(ResourceManager::battle_status.width);
  const int32_t h = ResourceManager::battle_status.height;
  // With the same 1000 x 600 field and 300 wide panel, x is 1000 - 40 - 150 = 810, the mirror of
  // the boss's 190.
  if (field.x > field.y) return {field.x - kPanelMargin - w / 2, field.y * 0.5f, 0};
  return {field.x * 0.5f, static_cast<float>(h / 2), 0};
}

void BossFight::BuildPanels(const std::vector<std::shared_ptr<Monster>>& fighters) {
  const float scale = BattleStatus::CanvasScale(*this);
  for (const auto& m : fighters) {
    m->panel().rect_transform()->SetParent(rect_transform_BattleStatus.get(), false);
    m->panel().game_object()->SetActive(false);
    m->panel().PrepareRoom(scale);
  }
  BattleStatus::BuildEntities(fighters, rect_transform_BattleField.get());
}

void BossFight::SendIn(const std::shared_ptr<Monster>& fighter) {
  monster_AllyFighter = fighter;
  Monster& m = *fighter;
  engine::RectTransform* field = rect_transform_BattleField.get();
  m.entity().home_offset = kFighterHome;
  // BuildPanels left the panel hidden, so it has to be switched on before it slides in.
  m.panel().game_object()->SetActive(true);
  engine::RectTransform* panel = m.panel().rect_transform();
  panel->SetParent(rect_transform_BattleStatus.get(), false);
  panel->set_localScale({1, 1, 1});
  panel->set_localPosition({2000, 0, 0});
  BattleStatus::animation_manager.Animation(panel, ToPosition(FighterPanelPosition(field->size())),
                                            0.1f, 1);
  // Around kFighterHome the height runs from -340 to -140, which stays below the boss's lowest
  // spot at 40.
  const int32_t x = engine::Random::Range(-100, 100);
  const int32_t y = engine::Random::Range(-100, 100);
  m.entity().PutToBattleField(
      field, {static_cast<float>(x) + kFighterHome.x, static_cast<float>(y) + kFighterHome.y, 0});
  image_ActionBar_Ally->sprite = m.sprite();
  image_ActionBar_Ally->color = m.color_element();
}

engine::Routine BossFight::Fight() {
  for (;;) {
    // The boss is tested first, so a boss and a last fighter that fall together count as a win.
    // Testing before the wait also means that FrameStep, which dereferences both pointers, is not
    // reached without a challenger. The ending runs as a routine of its own, so whoever awaits
    // Fight resumes without waiting for Win or Lose.
    if (boss_monster->is_dead() || !monster_AllyFighter) {
      StartRoutine(boss_monster->is_dead() ? Win() : Lose());
      co_return;
    }
    co_await engine::NextFrame{};
    FrameStep();
  }
}

void BossFight::FighterDown(Monster& /*fighter*/) {}

void BossFight::FrameStep() {
  Monster& fighter = *monster_AllyFighter;
  Points& p = points;
  if (fighter.is_dead()) {
    // Both bars start again from zero, so the next fighter does not inherit an almost full
    // opponent's bar.
    p.action_point_ally = p.action_point_enemy = 0;
    SetActionBars();
    // The beaten fighter's panel slides off to the left and hides.
    engine::Ref<engine::GameObject> panel(fighter.panel().game_object());
    BattleStatus::animation_manager.Animation(fighter.panel().rect_transform(),
                                              ToPosition({-2000, 0, 0}), 0.1f, 1, [panel] {
                                                // The reference is tested because the panel's object
                                                // may be gone by the time the slide ends.
                                                if (panel) panel->SetActive(false);
                                              });
    FighterDown(fighter);
    // This comes last because it replaces monster_AllyFighter, which the lines above still use. If
    // it leaves the pointer null, Fight ends in a loss on its next pass.
    SummonNext();
    return;
  }
  // Every frame, busy or not: the boss battle does not wait for the fighters.
  BossMonster& boss = *boss_monster;
  const BattleRules::Gains gains =
      BattleRules::ScaleSpeeds(fighter.current_speed, boss.current_speed, BattleRules::kBossBattle);
  p.speed_ally = gains.ally;
  p.speed_enemy = gains.enemy;
  p.action_point_ally += p.speed_ally;
  p.action_point_enemy += p.speed_enemy;
  // Subtracting instead of clearing carries the surplus over: a bar 30 points past FULL_ACTION
  // starts again at 30. At most one side attacks in a frame. If both bars are full the challenger
  // goes first, and the boss keeps its points and attacks in a following frame in which the
  // challenger's bar is not full.
  if (p.action_point_ally >= BattleRules::FULL_ACTION) {
    p.action_point_ally -= BattleRules::FULL_ACTION;
    fighter.entity().AttackTo(&boss);
  } else if (p.action_point_enemy >= BattleRules::FULL_ACTION) {
    p.action_point_enemy -= BattleRules::FULL_ACTION;
    boss.entity().AttackTo(&fighter);
  }
  SetActionBars();
}

// Input stays locked when this returns; the screen's Win has to unlock it, as BossRush::Win does
// after three seconds.
void BossFight::BeginWin() {
  Sound::Play(Sound::Victory);
  SceneController::LockInput();
  SceneController::Light(engine::Color{1, 1, 1, 1}, 2, nullptr);
  Shake(0.5f, 10);
}

void BossFight::BeginLose() {
  Sound::Play(Sound::Defeat);
  Shake(0.2f, 5);
}

void BossFight::PayDefeatXP(UserStatus& record, uint64_t xp) {
  std::vector<uint64_t>& pool = record.experience_point();
  // The common pool sits behind the element pools at index kElementCount, so a shorter list is
  // first extended with zeros. This changes the record in memory only; saving is left to the
  // caller.
  if (pool.size() < kElementCount + 1) pool.resize(kElementCount + 1, 0);
  pool[kElementCount] += xp;
}

}  // namespace jewelkin
