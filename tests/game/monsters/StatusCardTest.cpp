// What an own monster's status card shows of its ability and its growth, and its war cry.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/EmojiText.h"
#include "tests/game/battle/BattleFixture.h"

namespace jewelkin {
namespace {

using testing::BattleFixture;

class StatusCardTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // A fire monster whose ability raises the attack of earth allies.
    Catalogue({Row(0, "火", 1, 2, 1, 2, 1, "仲", "攻")});
  }
  static int32_t& FireRank() {
    return GameStatus::user_status->rank()[static_cast<int>(Element::Fire)];
  }
};

// The highest level and the ability's strength follow the fire skill rank: when the card is
// filled, and again when its values are refreshed after the rank has risen, from level 1 up.
TEST_F(StatusCardTest, TheAbilityAndTheHighestLevelFollowTheSkillRank) {
  for (const int32_t level : {1, 3}) {
    SCOPED_TRACE(level);
    FireRank() = 12;
    GameStatus::SetMonsterLevel(0, level);
    StatusCard& card = GameStatus::monsters()[0]->card();
    card.Initialize();
    ASSERT_TRUE(card.emojiText_EAbilityDetail && card.emojiText_JAbilityDetail);
    const auto expect = [&card](const std::string& level_text, const char* highest,
                                const char* english, const char* japanese) {
      EXPECT_EQ(card.text_Level->text(), level_text);
      EXPECT_EQ(card.text_LevelMax->text(), highest);
      EXPECT_EQ(card.emojiText_EAbilityDetail->text(), english);
      EXPECT_EQ(card.emojiText_JAbilityDetail->text(), japanese);
    };
    const std::string shown = std::to_string(level);
    expect(shown, "<b>/</b> 12", "This gives a +24 bonus to Attack\nto each ㊏Earth color ally.",
           "㊏土行カラーの味方全員に、\n+24 の攻撃力ボーナスを与える");
    FireRank() = 15;
    card.Update();
    expect(shown, "<b>/</b> 15", "This gives a +30 bonus to Attack\nto each ㊏Earth color ally.",
           "㊏土行カラーの味方全員に、\n+30 の攻撃力ボーナスを与える");
  }
}

// The card of a monster not yet collected keeps the template's colour and hides the ability,
// filled or refreshed.
TEST_F(StatusCardTest, ASilhouetteKeepsTheTemplatesColourAndHidesTheAbility) {
  std::ifstream in(std::string(JEWELKIN_TEST_DIR) +
                   "/../assets/Templates/Panel_MonsterFullData.json");
  const std::string hex = nlohmann::json::parse(in)["components"]["Image"]["color"];
  ASSERT_EQ(hex.size(), 7u);
  const auto channel = [&hex](size_t at) {
    return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255;
  };
  StatusCard& card = GameStatus::monsters()[0]->card();
  ASSERT_EQ(GameStatus::monsters()[0]->level(), 0);
  for (const bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "refreshed" : "filled");
    if (refresh)
      card.Update();
    else
      card.Initialize();
    EXPECT_NEAR(card.image->color.r, channel(1), 0.01);
    EXPECT_NEAR(card.image->color.g, channel(3), 0.01);
    EXPECT_NEAR(card.image->color.b, channel(5), 0.01);
    EXPECT_EQ(card.emojiText_EAbilityDetail->text(), "???");
    EXPECT_EQ(card.emojiText_JAbilityDetail->text(), "???");
  }
}

// A war cry: the picture jumps up to twice its size, hops as its element does and comes back to
// its place and size; a cry that starts during another ends there too.
TEST_F(StatusCardTest, AWarCryEndsWhereThePictureStood) {
  GameStatus::SetMonsterLevel(0, 3);
  StatusCard& card = GameStatus::monsters()[0]->card();
  card.Initialize();
  engine::RectTransform* icon = card.rect_transform_Icon.get();
  ASSERT_NE(icon, nullptr);
  const engine::Vec2 home = icon->anchoredPosition();
  const engine::Vec3 size = icon->localScale();

  card.WarCry();
  float largest = 0, farthest = 0;
  for (int i = 0; i < 60 * 2; ++i) {
    Frames(1);
    largest = std::max(largest, icon->localScale().x);
    farthest = std::max(farthest, std::abs(icon->anchoredPosition().y - home.y));
  }
  EXPECT_GT(largest, 1.8f * size.x);
  EXPECT_GE(farthest, 20);
  Frames(10);
  EXPECT_EQ(icon->anchoredPosition(), home);
  EXPECT_EQ(icon->localScale(), size);

  card.WarCry();
  Frames(45);  // hopping, away from its place
  ASSERT_NE(icon->anchoredPosition(), home);
  card.WarCry();
  Frames(60 * 3);
  EXPECT_EQ(icon->anchoredPosition(), home);
  EXPECT_EQ(icon->localScale(), size);
}

}  // namespace
}  // namespace jewelkin
