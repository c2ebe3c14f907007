#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registration.h"
#include "engine/routine/Routine.h"
#include "game/monsters/Element.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/StatusHeader.h"
#include "game/state/UserStatus.h"

namespace jewelkin {

class Actor;
class Monster;
class QuestData;

// The state every screen shares for the whole run: the save record, the roster of the player's
// monsters (index = catalogue id), the three quests and the open status header; and the rules of
// world progression. Operations taking a world number read -1 as the current world.
class GameStatus {
 public:
  using MonsterList = std::vector<std::shared_ptr<Monster>>;

  static inline engine::Ref<Actor> actor;
  static inline engine::Registration<StatusHeader>& status = open_status_header;
  static inline std::unique_ptr<UserStatus> user_status;
  static inline std::array<std::shared_ptr<QuestData>, 3> quest_data;
  static inline std::shared_ptr<QuestData> current_quest;

  static MonsterList& monsters() { return monsters_; }
  static void set_monsters(MonsterList list) { monsters_ = std::move(list); }

  // Starts the game over three frames on a new host object: a tip; the shared resources and the
  // catalogue, then another tip; the save record with its quests and roster.
  static void Initialize();
  // Puts a random tip on the fader; scene control sets it. Until then start-up still reads the
  // tips in its first frame, so a broken tips text stops the game at the same point.
  static inline std::function<void()> show_tip;

  // A new record in user_status, loaded from the preference store.
  static void LoadUserStatus();
  static void UpdateUserStatus();

  // Rewards, each shown in a dialog whose opening plays a light. The jewel of catalogue id `id`
  // summons the monster (saved at once) or levels it up; a key adds one to the record's keys.
  static void GetJewel(int32_t id);
  static void GetSilverKey();
  static void GetGoldKey();
  static void ShowMessage(const std::string& message);
  static void AddMessage(const std::string& message);

  // One own monster per catalogue row at its recorded level, each with its status card filled.
  // With the start-up host (Initialize) the cards are built after the title takes taps, a few
  // a frame (a hundred of them cost a slow phone a fifth of a second), and any screen after the
  // title waits under its fade until they all are (PrepareCards); without it, at once.
  static void CreateMonsters();
  // Builds up to `count` of the roster's cards still left for later, in roster order; true once
  // none is left.
  static bool BuildCardsAhead(size_t count);
  static constexpr size_t kCardsPerFrame = 4;
  // Then the shared icons' pixels (read ahead at start-up), a few a frame; true once all are in.
  static bool DecodeIconsAhead();
  static constexpr size_t kIconsPerFrame = 4;
  // Writes the level into the record and into the roster monster together.
  static void SetMonsterLevel(int32_t id, int32_t level);
  // Replaces every empty slot, and every cleared quest made in another hour, by a new quest.
  static void CreateQuests();

  // World progression.
  static int32_t WorldNumber1234(int32_t world_number = -1);
  static int32_t WorldLoopCount(int32_t world_number = -1);
  static bool IsFinalWorld(int32_t world_number = -1);
  static int32_t GoalChapter(int32_t world_number = -1);
  static int32_t StartingChapter();
  static int32_t EnemyLevel();
  static std::string WorldName();
  static std::string BossEName();
  static std::string BossJName();
  static engine::SpriteRef BattleBackground();
  static engine::SpriteRef BossBackground(int32_t world_number = -1);
  static uint64_t XPForNextRank(Element element);
  static uint64_t TotalAssets();

  // Drops the record, roster, quests and header, so that a test starts from a fresh run.
  static void ResetForTests();

 private:
  static engine::Routine StartUp();
  // The cards of one roster, a few every frame from the first frame input is on.
  static engine::Routine BuildCardsInIdleFrames();
  static void ShowTip();
  static int32_t Resolve(int32_t world_number);
  static size_t BossLine();

  static inline MonsterList monsters_;
};

}  // namespace jewelkin
