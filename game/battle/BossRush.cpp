/*
 * Runs a series of boss fights as a chain of routines. Start gathers the fighters once and
 * launches ProgressBattle, which builds one boss and calls FrameStep once a frame until the boss
 * is dead or no fighter is left. Win pays out, raises boss_number and leads back to
 * ProgressBattle; Lose saves the defeat and opens the dialog that leads to Result and the main
 * menu. boss_number is both the count of beaten bosses and the id of the next one, so it has to be
 * raised before the next stage is built.
 */
#include "game/battle/BossRush.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/audio/Sounds.h"
#include "game/battle/BattleStatus.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/SceneNames.h"
#include "game/presentation/WaitFor.h"
#include "game/state/GameStatus.h"
#include "game/state/NumberFormat.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

const auto kRegistration =
    engine::ScriptClass<BossRush>("BossRush")
        .Reference("Image_BattleBackground", &BossRush::image_Background)
        .Reference("Image_BattleBackground", &BossRush::rect_transform_Background)
        .Reference("Panel_BattleField", &BossRush::rect_transform_BattleField)
        .Reference("Panel_BattleStatus", &BossRush::rect_transform_BattleStatus)
        .Reference("Slider_Ally", &BossRush::slider_ActionBar_Ally)
        .Reference("Slider_Enemy", &BossRush::slider_ActionBar_Enemy)
        .Reference("Handle_Ally", &BossRush::image_ActionBar_Ally)
        .Reference("Handle_Enemy", &BossRush::image_ActionBar_Enemy);

}  // namespace

void BossRush::Start() {
  // The early return leaves boss_monster null, which is one reason why Update tests it before use.
  if (!GameStatus::user_status) {
    engine::Log::Error("BossRush: no game is running; the boss rush stays empty");
    return;
  }
  BattleStatus::SeedRolls();
  layout_.Add(&slider_ActionBar_Enemy->transform(), {{0, BossFight::kWideEnemyBarY}, {1000, 30}});
  Sound::Play(Sound::BossArrival);
  monsters_Ally = BossFight::OwnFighters();
  BossFight::BuildPanels(monsters_Ally, rect_transform_BattleStatus.get());
  StartRoutine(ProgressBattle());
  BattleStatus::WarmTexts(*this);  // behind the fade that shows the screen
}

void BossRush::Update() {
  layout_.Follow();
  if (boss_monster && rect_transform_BattleField)
    BossFight::KeepPanels(*boss_monster, monster_AllyFighter.get(),
                          rect_transform_BattleField.get(), boss_panel_field_);
}

void BossRush::SetActionBars() {
  slider_ActionBar_Ally->set_value(static_cast<float>(points.action_point_ally));
  slider_ActionBar_Enemy->set_value(static_cast<float>(points.action_point_enemy));
}

void BossRush::Shake(float seconds, int32_t passes) {
  BattleStatus::animation_manager.Animation(rect_transform_Background.get(),
                                            AnimationPattern::frames_SwayVertical, seconds, passes);
}

engine::Routine BossRush::ProgressBattle() {
  points.action_point_ally = points.action_point_enemy = 0;
  SetActionBars();
  // With boss_number 0 this is world 1. The boss constructors add 1 to the same id, so the
  // background and the boss belong to the same world.
  const int32_t world = BossMonster::NextWorld(boss_number);
  image_Background->sprite = GameStatus::BossBackground(world);
  if (GameStatus::IsFinalWorld(world))
    boss_monster = std::make_shared<FinalBossMonster>(boss_number);
  else
    boss_monster = std::make_shared<BossMonster>(boss_number);
  bosses_.push_back(boss_monster);
  BossFight::PlaceBoss(*boss_monster, rect_transform_BattleStatus.get(),
                       rect_transform_BattleField.get());
  image_ActionBar_Enemy->sprite = boss_monster->sprite();
  image_ActionBar_Enemy->color = boss_monster->color_element();
  // The fight may begin while the boss is still growing.
  co_await engine::Seconds{3};
  // A fighter still standing after the previous stage stays on the field, so this summons one only
  // when there is none.
  if (!monster_AllyFighter) SummonNext();
  for (;;) {
    // The boss is tested first, so if both sides fall in the same frame it counts as a win. The
    // test also comes before each FrameStep, which dereferences monster_AllyFighter.
    if (boss_monster->is_dead() || !monster_AllyFighter) {
      StartRoutine(boss_monster->is_dead() ? Win() : Lose());
      co_return;
    }
    co_await engine::NextFrame{};
    FrameStep();
  }
}

void BossRush::FrameStep() {
  Monster& fighter = *monster_AllyFighter;
  // Swapping fighters takes up the whole step: the newcomer starts with both sides at 0 points and
  // first acts on the next frame.
  if (fighter.is_dead()) {
    // Nothing heals and nobody grows during a run.
    points.action_point_ally = points.action_point_enemy = 0;
    SetActionBars();
    BossFight::SendOff(fighter);
    SummonNext();
    return;
  }
  BossFight::ActionStep(fighter, *boss_monster, points);
  SetActionBars();
}

void BossRush::SummonNext() {
  // Cleared first, so that it stays null when everyone is dead, which ProgressBattle reads as
  // defeat. If the first two are dead, the third is sent in.
  monster_AllyFighter = nullptr;
  for (const auto& m : monsters_Ally) {
    if (m->is_dead()) continue;
    monster_AllyFighter = m;
    BossFight::SendIn(*m, rect_transform_BattleStatus.get(), rect_transform_BattleField.get());
    image_ActionBar_Ally->sprite = m->sprite();
    image_ActionBar_Ally->color = m->color_element();
    return;
  }
}

engine::Routine BossRush::Win() {
  Sound::Play(Sound::Victory);
  SceneController::LockInput();
  SceneController::Light(engine::Color{1, 1, 1, 1}, 2, nullptr);
  Shake(0.5f, 10);
  co_await engine::Seconds{3};
  SceneController::UnlockInput();

  UserStatus& record = *GameStatus::user_status;
  const uint64_t xp = BossMonster::DefeatXP(boss_monster->level());
  std::vector<uint64_t>& pool = record.experience_point();
  // The XP goes into the slot after the element slots, at index kElementCount, so a shorter pool
  // is extended with zeros before that slot is written.
  if (pool.size() < kElementCount + 1) pool.resize(kElementCount + 1, 0);
  pool[kElementCount] += xp;
  record.set_win_count(record.win_count() + 1);
  ++boss_number;
  // The callbacks below can run after this screen is gone, so they hold a Ref and test it before
  // use.
  engine::Ref<BossRush> self(this);
  // Equalling the record is not enough: with 3 stored, the third win changes nothing, and the
  // fourth stores 4 and adds a key.
  const bool new_record = record.boss_rush_record() < boss_number;
  if (new_record) {
    record.set_boss_rush_record(boss_number);
    record.keys()[0] += 1;
  }
  // Every beaten boss's XP and win (and a new record's key) are kept at once: a rush runs for
  // minutes, and a game closed in the middle of it must not lose them.
  record.Save();
  // The next boss is built from its templates a frame after the record is written, so that
  // neither makes a long frame of the other.
  co_await engine::NextFrame{};
  if (new_record) {
    // The record's dialog follows the XP, so that the two never cover each other.
    const auto open_record = [self] {
      DialogManager::OpenDialog(ResourceManager::sprite_GoldKey, "New Record!",
                                "You set a new record!\nYou got a Gold Key!\n\n新記録達成！\n"
                                "ゴールドキーを1個手に入れた！",
                                [self] {
                                  GameStatus::UpdateUserStatus();
                                  if (self) self->StartRoutine(self->ProgressBattle());
                                });
    };
    // When the text effect does not start, the dialog has to be opened directly: its callback
    // starts the next stage, and without it the run would stop here.
    if (!SceneController::TextEffect(3, FormatNumber(xp) + " XP", engine::Color{1, 1, 1, 1}, 64,
                                     open_record))
      open_record();
  } else {
    SceneController::TextEffect(3, FormatNumber(xp) + " XP", engine::Color{1, 1, 1, 1}, 64,
                                nullptr);
    StartRoutine(ProgressBattle());
  }
}

engine::Routine BossRush::Lose() {
  Sound::Play(Sound::Defeat);
  Shake(0.2f, 5);
  co_await WaitFor::a_second;
  UserStatus& record = *GameStatus::user_status;
  record.set_lose_count(record.lose_count() + 1);
  // Saved before the dialog opens, so the defeat counts even if the game is closed while the
  // dialog is showing.
  record.Save();
  const std::string count = std::to_string(boss_number);
  engine::Ref<BossRush> self(this);
  DialogManager::OpenDialog(
      ResourceManager::sprite_Information, "Finish!",
      "The record of this try was " + count + "!\n\n今回の記録は" + count + "体でした！", [self] {
        if (self) self->Result();
      });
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
