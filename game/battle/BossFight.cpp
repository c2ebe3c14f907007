#include "game/battle/BossFight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "game/battle/BattleRules.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/state/GameStatus.h"

namespace jewelkin {
namespace {

FrameTable ToPosition(engine::Vec3 v) {
  Frame f;
  f.set_position(v);
  f.position_style = AnimationStyle::Absolute;
  return MakeFrameTable({f});
}

}  // namespace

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

void BossFight::PlaceBoss(BossMonster& boss, engine::RectTransform* battle_status,
                          engine::RectTransform* battle_field) {
  boss.entity().home_offset = kBossHome;
  // The field draws first, under the bars and the panels: a grown (or the final, larger and
  // spinning) warlock never hides its own panel, its vitality or the action bars.
  battle_field->SetAsFirstSibling();
  engine::RectTransform* panel = boss.panel().rect_transform();
  panel->SetParent(battle_status, false);
  panel->set_localPosition(BossPanelPosition(battle_field->size()));
  const int32_t x = engine::Random::Range(-200, 200);
  const int32_t y = engine::Random::Range(-200, 200);
  // Half the height's spread keeps the grown warlock clear of its own panel.
  boss.entity().PutToBattleField(battle_field, {static_cast<float>(x) + kBossHome.x,
                                                static_cast<float>(y) / 2 + kBossHome.y, 0});
}

engine::Vec3 BossFight::BossPanelPosition(engine::Vec2 field) {
  const auto w = static_cast<float>(ResourceManager::battle_status.width);
  const int32_t h = ResourceManager::battle_status.height;
  if (field.x > field.y) return {kPanelMargin + w / 2, field.y * 0.5f, 0};
  return {field.x * 0.5f, field.y - static_cast<float>(h / 2) - BattleRules::kHeaderClearance, 0};
}

engine::Vec3 BossFight::FighterPanelPosition(engine::Vec2 field) {
  const auto w = static_cast<float>(ResourceManager::battle_status.width);
  const int32_t h = ResourceManager::battle_status.height;
  if (field.x > field.y) return {field.x - kPanelMargin - w / 2, field.y * 0.5f, 0};
  return {field.x * 0.5f, static_cast<float>(h / 2), 0};
}

void BossFight::KeepPanels(BossMonster& boss, Monster* fighter, engine::RectTransform* battle_field,
                           engine::Vec2& placed_for) {
  const engine::Vec2 field = battle_field->size();
  if (field.x == placed_for.x && field.y == placed_for.y) return;
  placed_for = field;
  boss.panel().rect_transform()->set_localPosition(BossPanelPosition(field));
  if (fighter && !fighter->is_dead())
    fighter->panel().rect_transform()->set_localPosition(FighterPanelPosition(field));
}

void BossFight::BuildPanels(const std::vector<std::shared_ptr<Monster>>& fighters,
                            engine::RectTransform* battle_status) {
  for (const auto& m : fighters) {
    m->panel().rect_transform()->SetParent(battle_status, false);
    m->panel().game_object()->SetActive(false);
  }
}

void BossFight::SendIn(Monster& m, engine::RectTransform* battle_status,
                       engine::RectTransform* battle_field) {
  m.entity().home_offset = kFighterHome;
  m.panel().game_object()->SetActive(true);
  engine::RectTransform* panel = m.panel().rect_transform();
  panel->SetParent(battle_status, false);
  panel->set_localScale({1, 1, 1});
  panel->set_localPosition({2000, 0, 0});
  BattleStatus::animation_manager.Animation(
      panel, ToPosition(FighterPanelPosition(battle_field->size())), 0.1f, 1);
  const int32_t x = engine::Random::Range(-100, 100);
  const int32_t y = engine::Random::Range(-100, 100);
  m.entity().PutToBattleField(battle_field, {static_cast<float>(x) + kFighterHome.x,
                                             static_cast<float>(y) + kFighterHome.y, 0});
}

void BossFight::SendOff(Monster& m) {
  engine::Ref<engine::GameObject> panel(m.panel().game_object());
  BattleStatus::animation_manager.Animation(m.panel().rect_transform(), ToPosition({-2000, 0, 0}),
                                            0.1f, 1, [panel] {
                                              if (panel) panel->SetActive(false);
                                            });
}

void BossFight::ActionStep(Monster& fighter, BossMonster& boss, Points& p) {
  const BattleRules::Gains gains =
      BattleRules::ScaleSpeeds(fighter.current_speed, boss.current_speed, BattleRules::kBossBattle);
  p.speed_ally = gains.ally;
  p.speed_enemy = gains.enemy;
  p.action_point_ally += p.speed_ally;
  p.action_point_enemy += p.speed_enemy;
  if (p.action_point_ally >= FULL_ACTION) {
    p.action_point_ally -= FULL_ACTION;
    fighter.entity().AttackTo(&boss);
  } else if (p.action_point_enemy >= FULL_ACTION) {
    p.action_point_enemy -= FULL_ACTION;
    boss.entity().AttackTo(&fighter);
  }
}

}  // namespace jewelkin
