#include "game/battle/BossRush.h"

#include <string>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/FloatingTexts.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/WaitFor.h"
#include "game/state/GameStatus.h"
#include "game/state/NumberFormat.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

const auto kRegistration = BossFight::Registration<BossRush>("BossRush");
constexpr int32_t kXpFontSize = 64;  // the XP a win brings, risen over the screen

}  // namespace

void BossRush::Start() {
  if (!GameStatus::user_status) {
    engine::Log::Error("BossRush: no game is running; the boss rush stays empty");
    return;
  }
  BeginFight();
  monsters_Ally = OwnFighters();
  BuildPanels(monsters_Ally);
  // A long run keeps every stage's boss: room for many, so that a stage does not grow the list.
  bosses_.reserve(64);
  next_boss_ = BuildBoss(boss_number);
  next_boss_number_ = boss_number;
  StartRoutine(ProgressBattle());
  BattleStatus::WarmTexts(*this, rect_transform_BattleField.get());  // behind the fade
  // The XP each win brings, over the screen.
  BattleStatus::WarmGlyphs(kXpFontSize, BattleStatus::CanvasScale(*this), "0123456789, XP");
  FloatingTexts::MakeRoomUnder(SceneController::rect_transform_CanvasEffect.get());
}

engine::Routine BossRush::ProgressBattle() {
  points.action_point_ally = points.action_point_enemy = 0;
  SetActionBars();
  const int32_t world = BossMonster::NextWorld(boss_number);
  image_Background->sprite = GameStatus::BossBackground(world);
  std::shared_ptr<BossMonster> boss = next_boss_ && next_boss_number_ == boss_number
                                          ? std::move(next_boss_)
                                          : BuildBoss(boss_number);
  next_boss_ = nullptr;
  bosses_.push_back(boss);
  engine::GameObject* panel = boss->panel().game_object();
  EnterBoss(std::move(boss));
  panel->SetActive(true);
  // The fight may begin while the boss is still growing.
  co_await engine::Seconds{3};
  if (!monster_AllyFighter) SummonNext();
  // Nothing heals and nobody grows during a run.
  co_await Fight();
}

std::shared_ptr<BossMonster> BossRush::BuildBoss(int32_t number) {
  std::shared_ptr<BossMonster> boss;
  if (GameStatus::IsFinalWorld(BossMonster::NextWorld(number)))
    boss = std::make_shared<FinalBossMonster>(number);
  else
    boss = std::make_shared<BossMonster>(number);
  engine::GameObject* panel = boss->panel().game_object();
  panel->SetActive(false);
  panel->transform().SetParent(rect_transform_BattleStatus.get(), false);
  BattleStatus::BuildEntities({boss}, rect_transform_BattleField.get());
  BattleStatus::PrepareTexts(*this, panel);
  boss->panel().PrepareRoom(BattleStatus::CanvasScale(*this));
  BattleStatus::PrepareTexts(*this, boss->entity().game_object_Anchor());
  return boss;
}

void BossRush::SummonNext() {
  monster_AllyFighter = nullptr;
  for (const auto& m : monsters_Ally) {
    if (m->is_dead()) continue;
    SendIn(m);
    return;
  }
}

engine::Routine BossRush::Win() {
  BeginWin();
  co_await engine::Seconds{3};
  SceneController::UnlockInput();

  UserStatus& record = *GameStatus::user_status;
  const uint64_t xp = BossMonster::DefeatXP(boss_monster->level());
  PayDefeatXP(record, xp);
  record.set_win_count(record.win_count() + 1);
  ++boss_number;
  const bool new_record = record.boss_rush_record() < boss_number;
  if (new_record) {
    record.set_boss_rush_record(boss_number);
    record.keys()[0] += 1;
  }
  // Every beaten boss's XP and win (and a new record's key) are kept at once: a rush runs for
  // minutes, and a game closed in the middle of it must not lose them.
  record.Save();
  // The next stage's boss is built with the record written: the two frames of a win that must
  // allocate are one. The stage begins a frame later.
  next_boss_ = BuildBoss(boss_number);
  next_boss_number_ = boss_number;
  co_await engine::NextFrame{};
  if (new_record) {
    // The record's dialog follows the XP, so that the two never cover each other.
    const auto open_record = [progress = engine::Bind(this, [](BossRush& rush) {
                                rush.StartRoutine(rush.ProgressBattle());
                              })] {
      DialogManager::OpenDialog(ResourceManager::sprite_GoldKey, "New Record!",
                                "You set a new record!\nYou got a Gold Key!\n\n新記録達成！\n"
                                "ゴールドキーを1個手に入れた！",
                                [progress] {
                                  GameStatus::UpdateUserStatus();
                                  progress();
                                });
    };
    if (!SceneController::TextEffect(3, FormatNumber(xp) + " XP", engine::Color{1, 1, 1, 1},
                                     kXpFontSize, open_record))
      open_record();
  } else {
    SceneController::TextEffect(3, FormatNumber(xp) + " XP", engine::Color{1, 1, 1, 1}, kXpFontSize,
                                nullptr);
    StartRoutine(ProgressBattle());
  }
}

engine::Routine BossRush::Lose() {
  BeginLose();
  co_await WaitFor::a_second;
  UserStatus& record = *GameStatus::user_status;
  record.set_lose_count(record.lose_count() + 1);
  record.Save();
  const std::string count = std::to_string(boss_number);
  DialogManager::OpenDialog(
      ResourceManager::sprite_Information, "Finish!",
      "The record of this try was " + count + "!\n\n今回の記録は" + count + "体でした！",
      engine::Bind(this, &BossRush::Result));
}

void BossRush::Result() {
  // The callbacks of running animations still change monsters, for example their action count, so
  // the animations are stopped before the battle data is reset.
  BattleStatus::animation_manager.StopAllAnimations();
  BattleStatus::ResetAllMonstersBattleData();
  BattleStatus::UpdateMemberList();
  GameStatus::UpdateUserStatus();
  GameStatus::user_status->Save();
  // Replaces whatever was waiting for the queue to empty.
  DialogManager::action_AllDialogClosed = [] {
    SceneController::ChangeScene(SceneName::MainMenu, SceneName::BossRush);
  };
}

}  // namespace jewelkin
