/*
 * Brings the game up in stages and then answers the screens' questions about the shared run state.
 * A start-up routine on a host object reads the resources and catalogue, then creates the save
 * record and loads it. Loading relies on the record pointer and the skill hooks being in place
 * first, because the roster takes its levels and ranks from them. The progression rules below are
 * computed afresh from the record's world, chapter and ranks on each call, so nothing has to be
 * invalidated when those change. Messages and refreshes go out through the registered status
 * header.
 */
#include "game/state/GameStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteStore.h"
#include "game/monsters/Monster.h"
#include "game/monsters/SkillRecord.h"
#include "game/presentation/Actor.h"
#include "game/presentation/SceneController.h"
#include "game/state/DateTimeManager.h"
#include "game/state/QuestData.h"

namespace jewelkin {
namespace {

// Powers are taken in double precision, then converted; below zero is no count of anything.
uint64_t ToUnsigned64(double v) {
  // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
  if (!(v > 0)) return 0;
  // The bound is 2 to the 64th. Converting a double at or above it to uint64_t is undefined
  // behaviour, so it is capped before the cast.
  if (v >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(v);
}

// Callers do their arithmetic in 64 bits and narrow here, so an extreme stored number sticks at
// the int32_t limit instead of wrapping.
int32_t SaturatedInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The host matters beyond running the routine: while actor is set, CreateMonsters puts off card
// building and runs it on this same object.
void GameStatus::Initialize() {
  engine::GameObject* host = engine::GameObject::Create("");
  Actor* a = host->AddComponent<Actor>();
  actor = a;
  a->StartRoutine(StartUp());
}

void GameStatus::ShowTip() {
  if (show_tip)
    show_tip();
  else
    ResourceManager::TipsAtRandom();
}

// Each wait lets a frame pass with a tip up before the next blocking step, first the resource
// reads and then the record load.
engine::Routine GameStatus::StartUp() {
  ShowTip();
  co_await engine::NextFrame{};
  ResourceManager::ReadResources();
  ResourceManager::ReadMonsters();
  ShowTip();
  co_await engine::NextFrame{};
  // A broken resource has asked the app to quit at the end of the last frame; the record is not
  // built from a partial catalogue.
  if (engine::App::quitRequested()) co_return;
  LoadUserStatus();
}

void GameStatus::LoadUserStatus() {
  user_status = std::make_unique<UserStatus>();
  // The monsters read the ranks and earn experience through SkillRecord, a floor below the record;
  // it is hooked in before the load, whose roster fills its cards from the ranks.
  SkillRecord::rank = [](Element element) {
    // An element the record has no entry for reads as rank 0, and so does a call made while there
    // is no record.
    const auto e = static_cast<size_t>(element);
    if (!user_status || e >= user_status->rank().size()) return 0;
    return user_status->rank()[e];
  };
  SkillRecord::add_experience = [](Element element, uint64_t points) {
    const auto e = static_cast<size_t>(element);
    // Points for an element outside the stored list are dropped; the list is not grown.
    if (user_status && e < user_status->experience_point().size())
      user_status->experience_point()[e] += points;
  };
  user_status->Load();
  SceneController::advertisement_reward = [] {
    GetGoldKey();
    // The key is the player's at once, whatever screen the ad was tapped over.
    user_status->Save();
  };
}

void GameStatus::UpdateUserStatus() {
  status.Call(&StatusHeader::UpdateUserStatus);
}

void GameStatus::ShowMessage(const std::string& message) {
  status.Call(&StatusHeader::ShowMessage, message);
}

void GameStatus::AddMessage(const std::string& message) {
  status.Call(&StatusHeader::AddMessage, message);
}

// Expects an empty roster: monsters are appended in catalogue order, and the rest of the class
// relies on index and id being equal. Catalogue rows beyond the stored levels start at level 0.
void GameStatus::CreateMonsters() {
  const auto& levels = user_status->monster_level();
  const size_t rows = ResourceManager::base_monsters.size();
  const bool later = static_cast<bool>(actor);
  for (size_t id = 0; id < rows; ++id) {
    const int32_t level = id < levels.size() ? levels[id] : 0;
    auto monster =
        std::make_shared<Monster>(static_cast<int32_t>(id), level, Camp::Self,
                                  later ? Monster::CardBuild::kLater : Monster::CardBuild::kNow);
    monsters_.push_back(monster);
    if (!later) monster->card().Initialize();
  }
  if (later) actor->StartRoutine(BuildCardsInIdleFrames());
}

bool GameStatus::BuildCardsAhead(size_t count) {
  for (const auto& m : monsters_) {
    if (!m->card_pending()) continue;
    // The budget is tested only once another pending card is found, so the call that builds the
    // last card already returns true. With 8 pending and a count of 4, the first call returns
    // false and the second true.
    if (count == 0) return false;
    m->card();
    --count;
  }
  return true;
}

bool GameStatus::DecodeIconsAhead() {
  return engine::SpriteStore::DecodeAhead(kIconsPerFrame);
}

engine::Routine GameStatus::BuildCardsInIdleFrames() {
  // Not while the title is still coming: its first tappable frame is what a player waits for.
  while (SceneController::lock_count > 0) co_await engine::NextFrame{};
  while (!BuildCardsAhead(kCardsPerFrame)) co_await engine::NextFrame{};
  while (!DecodeIconsAhead()) co_await engine::NextFrame{};
}

void GameStatus::SetMonsterLevel(int32_t id, int32_t level) {
  auto& levels = user_status->monster_level();
  // Both lists are checked before either is written, so a bad id cannot leave the record and the
  // roster with different levels.
  if (id < 0 || static_cast<size_t>(id) >= levels.size() ||
      static_cast<size_t>(id) >= monsters_.size()) {
    engine::Log::Error("SetMonsterLevel: no own monster " + std::to_string(id));
    return;
  }
  levels[static_cast<size_t>(id)] = level;
  monsters_[static_cast<size_t>(id)]->set_level(level);
}

void GameStatus::CreateQuests() {
  // Without a catalogue there is nothing to fight; the failed read has already asked to quit.
  if (ResourceManager::base_monsters.empty()) return;
  for (int32_t i = 0; i < 3; ++i) {
    auto& slot = quest_data[static_cast<size_t>(i)];
    // A cleared quest stays in its slot for the rest of the hour it was made in. The test is for a
    // different hour, not a later one, so setting the clock back also frees the slot.
    if (!slot || (slot->cleared && slot->created_datetime != DateTimeManager::NowHourToInt()))
      slot = std::make_shared<QuestData>(i);
  }
}

int32_t GameStatus::Resolve(int32_t world_number) {
  return world_number == -1 ? user_status->world_number() : world_number;
}

// Place within a loop of four worlds: 5 gives 1, and 8 leaves no remainder and gives 4.
int32_t GameStatus::WorldNumber1234(int32_t world_number) {
  const int32_t r = Resolve(world_number) % 4;
  return r == 0 ? 4 : r;
}

// Worlds 1 to 4 are loop 1 and 5 to 8 loop 2: world 5 gives 1.25, rounded up to 2.
int32_t GameStatus::WorldLoopCount(int32_t world_number) {
  return static_cast<int32_t>(std::ceil(static_cast<float>(Resolve(world_number)) * 0.25f));
}

bool GameStatus::IsFinalWorld(int32_t world_number) {
  return Resolve(world_number) % 4 == 0;
}

// Last chapter of a world. Each loop spans 100 chapters, ending at 16, 36, 64 and 100 in the first
// and at 116 for world 5. The product is taken in 64 bits because a large loop count times 100
// would overflow int32_t.
int32_t GameStatus::GoalChapter(int32_t world_number) {
  const int32_t w = Resolve(world_number);
  int32_t before_end = 0;
  switch (WorldNumber1234(w)) {
    case 1:
      before_end = 84;
      break;
    case 2:
      before_end = 64;
      break;
    case 3:
      before_end = 36;
      break;
    default:
      before_end = 0;
      break;
  }
  return SaturatedInt32(int64_t{WorldLoopCount(w)} * 100 - before_end);
}

int32_t GameStatus::StartingChapter() {
  // World 1 starts at chapter 1 (world 0 has no chapters).
  const int32_t w = user_status->world_number();
  // World 2 therefore starts at 17, right after world 1's goal of 16, and world 5 at 101.
  const int32_t previous = w > 1 ? GoalChapter(w - 1) : 0;
  return SaturatedInt32(int64_t{previous} + 1);
}

int32_t GameStatus::EnemyLevel() {
  const int64_t cn = user_status->chapter_number();
  // Chapter 10 passes the bounds 5 and 11.
  return engine::Random::Range(SaturatedInt32((cn + 1) / 2), SaturatedInt32(cn + 1));
}

// Callers must first make sure the English list is not empty, since its size is the divisor. Names
// repeat once the list is used up, and world 0, whose remainder is -1, wraps to the last line.
size_t GameStatus::BossLine() {
  const auto count = static_cast<int64_t>(ResourceManager::boss_e_names.size());
  int64_t line = (int64_t{user_status->world_number()} - 1) % count;
  if (line < 0) line += count;
  return static_cast<size_t>(line);
}

std::string GameStatus::BossEName() {
  if (ResourceManager::boss_e_names.empty()) return {};
  return ResourceManager::boss_e_names[BossLine()];
}

std::string GameStatus::BossJName() {
  // The line is chosen by the English list's length so that both names belong to the same boss; a
  // shorter Japanese list yields an empty name.
  const size_t line = ResourceManager::boss_e_names.empty() ? 0 : BossLine();
  if (line >= ResourceManager::boss_j_names.size()) return {};
  return ResourceManager::boss_j_names[line];
}

std::string GameStatus::WorldName() {
  const int32_t place = WorldNumber1234();
  static const char* kPrefix[5] = {"", "Forest of ", "Lake of ", "Sands of ", "Hell Mountain of "};
  static const char* kSuffix[5] = {"", "の森", "の湖", "の砂漠", "の地獄山"};
  // A negative world number can give a place outside 1 to 4; index 0 then supplies empty words
  // instead of reading outside the arrays.
  const size_t p = place >= 1 && place <= 4 ? static_cast<size_t>(place) : 0;
  return "World  " + std::to_string(WorldLoopCount()) + " - " + std::to_string(place) + "\n" +
         kPrefix[p] + BossEName() + "\n" + BossJName() + kSuffix[p];
}

engine::SpriteRef GameStatus::BattleBackground() {
  switch (WorldNumber1234()) {
    case 1:
      return ResourceManager::sprite_Background_World1;
    case 2:
      return ResourceManager::sprite_Background_World2;
    case 3:
      return ResourceManager::sprite_Background_World3;
    default:
      return ResourceManager::sprite_Background_World4;
  }
}

engine::SpriteRef GameStatus::BossBackground(int32_t world_number) {
  return WorldNumber1234(world_number) == 4 ? ResourceManager::sprite_Background_Boss2
                                            : ResourceManager::sprite_Background_Boss1;
}

uint64_t GameStatus::XPForNextRank(Element element) {
  const auto e = static_cast<size_t>(element);
  const auto& rk = user_status->rank();
  const int32_t rank = e < rk.size() ? rk[e] : 0;
  // From rank 9999 on there is no next rank, and the largest value stands for that. Code that
  // casts the result to int64_t sees -1. Below that the price is the rank cubed: 1000 at rank 10,
  // and nothing at rank 0.
  if (rank > 9998) return std::numeric_limits<uint64_t>::max();
  return ToUnsigned64(std::pow(static_cast<double>(rank), 3.0));
}

// Sums rarity times level squared, so a monster of rarity 3 at level 10 adds 300 and one at level
// 0 adds nothing.
uint64_t GameStatus::TotalAssets() {
  uint64_t total = 0;
  for (const auto& m : monsters_)
    total += uint64_t{m->rarity()} * ToUnsigned64(std::pow(static_cast<double>(m->level()), 2.0));
  return total;
}

void GameStatus::ResetForTests() {
  actor = nullptr;
  show_tip = nullptr;
  status = nullptr;
  user_status.reset();
  SkillRecord::rank = nullptr;
  SkillRecord::add_experience = nullptr;
  quest_data = {};
  current_quest.reset();
  monsters_.clear();
  Monster::recent_number = 0;
}

}  // namespace jewelkin
