#include "game/state/QuestData.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "game/monsters/BaseMonster.h"
#include "game/monsters/Monster.h"
#include "game/state/DateTimeManager.h"
#include "game/state/GameStatus.h"

namespace jewelkin {
namespace {

Frame Hop(float x, float y) {
  Frame f;
  f.set_position({x, y, 0});
  return f;
}

}  // namespace

const FrameTable QuestData::frames_Jumping =
    MakeFrameTable({Hop(-5, 10), Hop(-5, 5), Hop(-5, -5), Hop(-5, -10), Hop(5, 10), Hop(5, 5),
                    Hop(5, -5), Hop(5, -10)});

QuestData::QuestData(int32_t friend_id_) : friend_id(friend_id_) {
  const auto& status = *GameStatus::user_status;
  const auto f = static_cast<size_t>(friend_id);
  created_datetime = status.last_date()[f];
  // A clear stored in a later hour than now (the clock was set back) still counts as this
  // hour's: the quest cannot be played again until the clock passes it.
  if (created_datetime >= DateTimeManager::NowHourToInt()) {
    cleared = true;
    return;
  }
  engine::Random::InitState(static_cast<int32_t>(
      static_cast<uint32_t>(created_datetime) + static_cast<uint32_t>(friend_id) * kSeedPerFriend));
  const int32_t level = status.friend_level()[f];
  for (auto& enemy : enemies) {
    const int32_t id =
        BaseMonster::ChooseMonsterIDAtRandom(BaseMonster::DrawRarity(2), Element::Void);
    enemy = std::make_shared<Monster>(id, level, Camp::Enemy);
  }
  for (auto& ally : allies) {
    const int32_t id = BaseMonster::ChooseMonsterIDAtRandom(friend_id + 1, Element::Void);
    ally = std::make_shared<Monster>(id, level, Camp::Ally);
  }
  engine::Random::InitState(engine::Clock::Now().millisecond);
}

}  // namespace jewelkin
