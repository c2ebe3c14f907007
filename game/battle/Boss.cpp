/*
 * Runs a boss battle from scene load to scene change. Start picks the boss, fills four bands of
 * allies and builds their panels and pictures ahead, then leaves the fight to the ProgressBattle
 * routine. SummonNext and ChangeToNextFriend call each other, with friend_number as the shared
 * cursor: it climbs from -1 to OWN_MONSTERS, and an empty or beaten band passes the turn to the
 * next. Win and Lose write the outcome to the user's record and save it before their dialogs, and
 * both end in Result, which cleans up and leaves the scene.
 */
#include "game/battle/Boss.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleRules.h"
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
#include "game/state/QuestData.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

const auto kRegistration = BossFight::Registration<Boss>("Boss");

Frame FriendComeIn() {
  Frame f;
  f.set_position({-500, 200, 0});
  return f;
}
Frame FriendGoOut() {
  Frame f;
  f.set_position({0, -200, 0});
  // 720 degrees is two full turns while the picture leaves.
  f.set_rotation({0, 0, 720});
  f.rotation_style = AnimationStyle::Absolute;
  return f;
}

}  // namespace

const FrameTable Boss::frames_FriendComeIn = MakeFrameTable({FriendComeIn()});
const FrameTable Boss::frames_FriendGoOut = MakeFrameTable({FriendGoOut()});

void Boss::Start() {
  // Returning here skips BeginFight and the routine as well, so nothing later runs against a
  // missing record.
  if (!GameStatus::user_status) {
    engine::Log::Error("Boss: no game is running; the boss battle stays empty");
    return;
  }
  BeginFight();
  image_Background->sprite = GameStatus::BossBackground(-1);
  SetActionBars();
  if (GameStatus::IsFinalWorld(-1))
    EnterBoss(std::make_shared<FinalBossMonster>());
  else
    EnterBoss(std::make_shared<BossMonster>());

  // Each friend brings about a quarter of the species of its rarity, at its own level.
  const std::vector<int32_t>& friend_level = GameStatus::user_status->friend_level();
  // A friend without an entry, or with a level below 1, counts as level 1: friend_level {5, 0}
  // gives levels 5, 1 and 1. Friend n draws from the species of rarity n + 1.
  for (size_t n = 0; n < 3; ++n) {
    monsters_Allies[n].clear();
    const int32_t level = n < friend_level.size() ? std::max(friend_level[n], 1) : 1;
    for (const auto& row : ResourceManager::base_monsters) {
      if (row->rarity != n + 1) continue;
      // Each species is drawn separately, so the size of a band varies and it may even be empty.
      // SummonNext copes with that by moving on to the next friend.
      if (engine::Random::Range(0.0f, 1.0f) >= 0.75f) {
        monsters_Allies[n].push_back(std::make_shared<Monster>(row->index, level, Camp::Ally));
      }
    }
  }
  monsters_Allies[OWN_MONSTERS] = OwnFighters();

  Shake(0.5f, 10);
  for (const auto& fighters : monsters_Allies) BuildPanels(fighters);
  // The friends' pictures, built now and hidden: each is shown as its friend comes.
  for (size_t f = 0; f < game_object_Friend.size(); ++f) {
    // The picture is kept in game_object_Friend, where ChangeToNextFriend finds it and so has
    // nothing to build during the fight.
    engine::GameObject* image = FriendPicture(f);
    image->SetActive(false);
  }
  StartRoutine(ProgressBattle());
  // This has to follow BuildPanels, because it renders the texts that exist on the screen at the
  // time of the call.
  BattleStatus::WarmTexts(*this, rect_transform_BattleField.get());  // behind the fade
  for (const engine::Ref<engine::RectTransform>& image : rect_transform_ImageFriend)
    FloatingTexts::MakeRoomUnder(image.get());  // a friend's "Go!"
  // And each friend's call in the header.
  std::string calls;
  for (const std::string& call : ResourceManager::friend_help_message) calls += call;
  GameStatus::status.Call(&StatusHeader::PrepareMessages, std::string_view(calls));
}

// The boss's action count is raised while it grows onto the field and lowered when the growth
// ends, so the first ally is held back until then. SummonNext comes before Fight so that the loop
// starts with a fighter in place.
engine::Routine Boss::ProgressBattle() {
  while (boss_monster->action > 0) co_await WaitFor::a_second;
  SummonNext();
  co_await Fight();
}

// Friends' monsters are made with Camp::Ally and gain nothing here. For an own monster, LevelUp
// returns the new level and fills in the message, and the level is then stored under the monster's
// id.
void Boss::FighterDown(Monster& fighter) {
  if (fighter.camp != Camp::Self) return;
  std::string message;
  const int32_t level = fighter.LevelUp(message);
  GameStatus::SetMonsterLevel(fighter.id(), level);
  GameStatus::ShowMessage(message);
}

// Sends in the first living monster of the current band, searching from the front each time, so
// the order of the vector is the order of entry. With friend_number at -1, or nobody left alive in
// the band, the turn passes to ChangeToNextFriend. When the own monsters are used up too,
// monster_AllyFighter stays null.
void Boss::SummonNext() {
  monster_AllyFighter = nullptr;
  if (friend_number != -1) {
    for (const auto& m : monsters_Allies[static_cast<size_t>(friend_number)]) {
      if (m->is_dead()) continue;
      SendIn(m);
      // The own band has no friend's picture: index 3 would lie outside the three-element array.
      if (friend_number != OWN_MONSTERS) {
        if (engine::RectTransform* image =
                rect_transform_ImageFriend[static_cast<size_t>(friend_number)].get())
          ResourceManager::CreateNewTextDamage(image, 0, 0, 0.5f, "Go!");
      }
      return;
    }
  }
  ChangeToNextFriend();
}

engine::GameObject* Boss::FriendPicture(size_t f) {
  engine::GameObject* image =
      ResourceManager::CreateNewCharacterImage(rect_transform_BattleField.get());
  game_object_Friend[f] = image;
  if (auto* picture = image->GetComponent<engine::Image>()) {
    picture->sprite = ResourceManager::sprite_Friend.at(f);
    picture->color = QuestData::colors_friend.at(f);
  }
  rect_transform_ImageFriend[f] = &image->transform();
  return image;
}

// Sends the current friend away, moves the cursor on and calls SummonNext again. Two empty friend
// bands in a row are passed within one call, and the guard on OWN_MONSTERS ends the mutual
// recursion.
void Boss::ChangeToNextFriend() {
  if (friend_number == OWN_MONSTERS) return;
  if (friend_number >= 0) {
    Shake(0.2f, 5);
    const auto f = static_cast<size_t>(friend_number);
    // The callback runs half a second later, when friend_number already names the next friend, so
    // it holds its own reference and checks that the object still exists.
    engine::Ref<engine::GameObject> leaving = game_object_Friend[f];
    if (rect_transform_ImageFriend[f])
      BattleStatus::animation_manager.Animation(rect_transform_ImageFriend[f].get(),
                                                frames_FriendGoOut, 0.5f, 1, [leaving] {
                                                  if (leaving) leaving->SetActive(false);
                                                });
  }
  ++friend_number;
  // At OWN_MONSTERS there is no picture or message, and the first own monster is sent in directly.
  if (friend_number >= 0 && friend_number < OWN_MONSTERS) {
    const auto f = static_cast<size_t>(friend_number);
    engine::GameObject* image =
        game_object_Friend[f] ? game_object_Friend[f].get() : FriendPicture(f);
    image->SetActive(true);
    image->transform().SetAsLastSibling();  // over the fighters, as one that has just come
    image->transform().set_localPosition({936, -400, 0});
    BattleStatus::animation_manager.Animation(&image->transform(), frames_FriendComeIn, 0.5f, 1);
    BattleStatus::animation_manager.Animation(&image->transform(), QuestData::frames_Jumping, 0.5f,
                                              -1);
    GameStatus::ShowMessage(ResourceManager::friend_help_message.at(f));
  }
  SummonNext();
}

// ---- The outcome ----

engine::Routine Boss::Win() {
  // The call to FallDown does nothing if the last hit has already started the fall.
  BeginWin();
  // A boss that came in already beaten (all of its vitality dealt in earlier tries) falls now.
  boss_monster->boss_entity().FallDown();
  // Six seconds outlast the five-second flattening, so the dialogs open after the boss has gone.
  co_await engine::Seconds{6};
  SceneController::UnlockInput();

  UserStatus& record = *GameStatus::user_status;
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "Congratulations!",
                            "The Warlock " + boss_monster->e_name() +
                                "\nfinally fell down heavily!\n\n魔王" + boss_monster->j_name() +
                                "が、\nついに激しく倒れ伏した！");
  const uint64_t xp = BossMonster::DefeatXP(boss_monster->level());
  PayDefeatXP(record, xp);
  DialogManager::OpenDialog(ResourceManager::sprite_Gold, "You Won!",
                            "Earned XP / 獲得XP\n\n" + FormatNumber(xp) + " XP");
  // This is asked while the record still holds the won world, since the world number moves on
  // below. The answer is kept in ending for Result.
  if (GameStatus::IsFinalWorld(-1)) {
    ending = true;
    if (record.tutorial_flag() == 6) record.set_tutorial_flag(7);
  }
  // The next boss starts without damage carried over from this one.
  record.set_boss_damage(0);
  record.set_win_count(record.win_count() + 1);
  record.set_world_number(BossMonster::NextWorld(record.world_number()));
  record.set_chapter_number(record.chapter_number() + 1);
  GameStatus::GetGoldKey();
  // The won world is kept before its dialogs: a game closed over them must not lose it.
  record.Save();
  DialogManager::action_AllDialogClosed += [result = engine::Bind(this, &Boss::Result)] {
    SceneController::TextEffect(3, "Cleared!", engine::Color{1, 1, 1, 1}, 64, result);
  };
}

engine::Routine Boss::Lose() {
  BeginLose();
  co_await WaitFor::a_second;
  UserStatus& record = *GameStatus::user_status;
  // With a vitality of 1000 and 400 left, 600 is stored. The world number is left alone, so the
  // damage counts against the same world's boss on the next try.
  record.set_boss_damage(boss_monster->vitality() - boss_monster->current_vitality);
  record.set_lose_count(record.lose_count() + 1);
  record.set_chapter_number(record.chapter_number() - 1);  // never below 1
  // Kept before the dialog: the damage dealt is the player's, and closing the game over the
  // dialog must not undo the loss either.
  record.Save();
  DialogManager::OpenDialog(ResourceManager::sprite_Information, "You Lost...",
                            "You managed to escape...\n\nなんとか逃げ切った...",
                            engine::Bind(this, &Boss::Result));
}

// Shared end of both outcomes. Win reaches it through the "Cleared!" effect, Lose through its
// dialog's callback.
void Boss::Result() {
  BattleStatus::animation_manager.StopAllAnimations();
  // The loop stops before OWN_MONSTERS: the friends' monsters were made for this battle, while the
  // player's own must outlive it.
  for (size_t n = 0; n < OWN_MONSTERS; ++n)
    for (const auto& m : monsters_Allies[n]) m->Dispose();
  BattleStatus::ResetAllMonstersBattleData();
  BattleStatus::UpdateMemberList();
  GameStatus::UpdateUserStatus();
  // The won world (or the damage dealt) is stored now: closing the game on the next screen
  // must not lose it.
  GameStatus::user_status->Save();
  // Without the ending's scene in the package the map follows instead of an empty screen.
  const bool narration =
      ending && engine::Assets::Exists(std::string("Scenes/") + SceneName::Narration, ".json");
  if (ending && !narration)
    engine::Log::Error("Boss: no ending narration scene; back to the adventure map");
  // The lambda copies narration because it runs after Result has returned.
  DialogManager::action_AllDialogClosed += [narration] {
    SceneController::ChangeScene(narration ? SceneName::Narration : SceneName::Adventure,
                                 SceneName::Boss);
  };
}

}  // namespace jewelkin
