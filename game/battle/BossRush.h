#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/battle/BossFight.h"

namespace jewelkin {

class BossMonster;
class Monster;

// The script of the scene "BossRush": the player's own monsters, weakest first, face the boss of
// world 1, then of world 2 and so on, without friends, without healing and without a choice of
// fighter. The run's result is the number of bosses beaten; each boss beyond the stored record
// raises it and gives a gold key. The world, the chapter and the stored boss damage stay as
// they are. The HUD, the fighters' places and the fight loop are the fight screen's
// (BossFight.h).
class BossRush : public BossFight {
 public:
  std::vector<std::shared_ptr<Monster>> monsters_Ally;
  int32_t boss_number = 0;

  // Every stage's boss, kept until the run ends: a beaten boss still falls and hides while the
  // next stage begins.
  const std::vector<std::shared_ptr<BossMonster>>& bosses() const { return bosses_; }

  void Start() override;

  engine::Routine ProgressBattle();
  engine::Routine Win() override;
  engine::Routine Lose() override;
  void Result();
  void SummonNext() override;

 private:
  // The boss of stage `number` with its panel and picture built now, hidden in the fight's scene.
  std::shared_ptr<BossMonster> BuildBoss(int32_t number);

  std::vector<std::shared_ptr<BossMonster>> bosses_;
  // The next stage's boss, built ahead (the first at the load, each following one in the frame
  // that writes the record of a win), so that a stage begins without building anything.
  std::shared_ptr<BossMonster> next_boss_;
  int32_t next_boss_number_ = -1;
};

}  // namespace jewelkin
