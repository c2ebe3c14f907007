#include <gtest/gtest.h>

#include "engine/platform/Time.h"
#include "game/presentation/Options.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using testing::BattlePlayFixture;

struct Outcome {
  std::string title, message;
  std::vector<int32_t> vitality;  // members, then opponents, as the battle left them
  int64_t frames = 0;             // from the scene change to the result dialog
  float max_scale = 0;            // the largest game time scale seen during the fight
  float scale_in_dialog = 0;
};

class BattleSpeedTest : public BattlePlayFixture {
 protected:
  Outcome Play(int speed) {
    Options o;
    o.battle_speed = speed;
    EXPECT_TRUE(Options::Set(o));
    // Each fight starts from the same party, opponents and seed.
    BattleStatus::allies.clear();
    engine::Random::InitState(20261223);
    Member(0, 3);
    Member(1, 3);
    Member(8, 3);
    Opponents({{2, 3}, {3, 3}, {4, 4}});
    const int64_t start = engine::Time::frameCount();
    SceneController::ChangeScene("Battle", "Adventure");
    Outcome out;
    for (int i = 0; i < static_cast<int>(180 / kDt) && !DialogOpen(); ++i) {
      Fight(kDt);
      out.max_scale = std::max(out.max_scale, engine::Time::timeScale());
    }
    EXPECT_TRUE(DialogOpen());
    out.frames = engine::Time::frameCount() - start;
    Frames(2);
    out.scale_in_dialog = engine::Time::timeScale();
    out.title = DialogTitle();
    out.message = DialogMessage();
    for (const auto& m : BattleStatus::allies) out.vitality.push_back(m->current_vitality);
    for (const auto& m : BattleStatus::enemies) out.vitality.push_back(m->current_vitality);
    CloseDialogsUntil("Adventure");
    EXPECT_TRUE(engine::SceneManager::IsLoaded("Adventure"));
    return out;
  }
};

// The speed scales the battle's time, not its rules: with the same seed and the same taps the
// fight ends the same way, only in fewer frames, and the result dialog runs in real time.
TEST_F(BattleSpeedTest, TheBattleAtTwiceAndThreeTimesTheSpeedEndsAsAtNormalSpeed) {
  const Outcome normal = Play(1);
  ASSERT_FALSE(normal.title.empty());
  EXPECT_FLOAT_EQ(normal.max_scale, 1.0f);
  int64_t slower = normal.frames;
  for (int speed : {2, 3}) {
    const Outcome fast = Play(speed);
    SCOPED_TRACE("speed " + std::to_string(speed));
    EXPECT_EQ(fast.title, normal.title);
    EXPECT_EQ(fast.message, normal.message);
    EXPECT_EQ(fast.vitality, normal.vitality);
    EXPECT_FLOAT_EQ(fast.max_scale, static_cast<float>(speed));
    EXPECT_FLOAT_EQ(fast.scale_in_dialog, 1.0f);
    // The fades at either end keep their real length (about 800 frames of this run); the fight
    // between them (about 900 frames at 1x) takes a half and then a third as long.
    EXPECT_LT(fast.frames, slower - 100) << fast.frames << " frames against " << slower;
    slower = fast.frames;
  }
}

}  // namespace
}  // namespace jewelkin
