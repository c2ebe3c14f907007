/*
 * Checks the status header: the message panel that opens and closes by itself, the pulses on ranks
 * that can be raised, and the name, keys and assets it shows. Messages and refreshes go in through
 * GameStatus, which passes them to the header registered with it, and the tests then run game time
 * and read the header's own fields. The waits within a test add up, so changing one shifts the
 * moments checked after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/presentation/EmojiText.h"
#include "game/state/NumberFormat.h"
#include "tests/game/screens/MenuFixture.h"

namespace jewelkin {
namespace {

using testing::MenuFixture;

// Every test starts on the status scene with its header in place and the message panel closed.
class StatusTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    Record().set_user_name("Gale");
    Start(SceneName::Status);
    ASSERT_NE(Header(), nullptr);
    // GameStatus has to hold this very header, or the messages sent through it would not reach the
    // panel examined here.
    ASSERT_EQ(GameStatus::status.get(), static_cast<StatusHeader*>(Header()));
  }
  // The panel's vertical scale: 0 is closed, 1 fully open, and anything between is a panel on its
  // way.
  static float Opening() { return Header()->transform_Message->localScale().y; }
  static std::string Lines() { return Header()->emoji_text_Message->text(); }
};

TEST_F(StatusTest, TwoMessagesTwoSecondsApartShareThePanelUntilFiveSecondsAfterTheSecond) {
  EXPECT_FLOAT_EQ(Opening(), 0.f);
  GameStatus::AddMessage("A");
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(Opening(), 1.f);
  Seconds(1.8f);
  // B arrives at 2.0 s. A alone would let the panel close soon after 5 s, but it is still open at
  // 7.0 s and shut by 7.3 s.
  GameStatus::AddMessage("B");
  EXPECT_EQ(Lines(), "\nA\nB");
  Seconds(5.0f);
  EXPECT_FLOAT_EQ(Opening(), 1.f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Opening(), 0.f);
  EXPECT_EQ(Header()->message_count, 0);
  // The next message starts a fresh text.
  GameStatus::AddMessage("C");
  EXPECT_EQ(Lines(), "\nC");
}

TEST_F(StatusTest, ShowMessageReplacesTheLinesAndClosesFiveSecondsAfterItself) {
  GameStatus::AddMessage("A");
  Seconds(1.0f);
  // Shown at 1.0 s, so the panel stays until about 6 s. The end of A's own time, near 5 s, must
  // not close it early.
  GameStatus::ShowMessage("C");
  EXPECT_EQ(Lines(), "\nC");
  Seconds(5.0f);
  EXPECT_FLOAT_EQ(Opening(), 1.f) << "A ran out, C still counts";
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Opening(), 0.f);
}

TEST_F(StatusTest, ARefreshDuringTheOpeningNeitherStopsItNorKeepsThePanelOpen) {
  // The second round shows that the first left no count or timer behind that would upset the next
  // message.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    GameStatus::ShowMessage("saved.\nセーブしました");
    Frames(2);  // the 0.1 s opening is under way
    GameStatus::UpdateUserStatus();
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Opening(), 1.f);
    Seconds(4.8f);
    EXPECT_FLOAT_EQ(Opening(), 1.f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Opening(), 0.f);
    EXPECT_EQ(Header()->message_count, 0);
  }
}

TEST_F(StatusTest, AMessageArrivingWhileThePanelClosesOpensItAgain) {
  GameStatus::AddMessage("A");
  // Late enough for the closing to have begun, but before it has ended. A's line is dropped by
  // then, so B stands alone in the text.
  Seconds(5.13f);  // the closing has begun
  GameStatus::AddMessage("B");
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Opening(), 1.f);
  EXPECT_EQ(Lines(), "\nB");
}

TEST_F(StatusTest, TheRanksThatCanBeRaisedPulseUntilTheRefreshAfterTheRankUp) {
  Record().rank() = {5, 5, 5, 5, 5};
  // Rank 5 costs 125, which Fire meets exactly with 100 + 25. Wood has no XP of its own, and the
  // pool's 25 is not enough. One element that can be raised is enough to make the skill panel
  // pulse.
  Record().experience_point() = {0, 100, 0, 0, 0, 25};  // Fire only: 25 >= 125 - 100
  GameStatus::UpdateUserStatus();
  Status* h = Header();
  EXPECT_TRUE(Pulsing(h->image_Element[1]));
  EXPECT_FALSE(Pulsing(h->image_Element[0]));
  EXPECT_TRUE(Pulsing(h->image_SkillPanel));
  EXPECT_EQ(h->text_ElementRank[1]->text(), "5");

  Record().rank()[1] = 6;
  Record().experience_point() = {0, 0, 0, 0, 0, 0};
  GameStatus::UpdateUserStatus();
  EXPECT_FALSE(Pulsing(h->image_Element[1]));
  EXPECT_FALSE(Pulsing(h->image_SkillPanel));
  // The exact resting colour, so that a stopped pulse does not leave the panel at some shade in
  // between.
  EXPECT_EQ(h->image_SkillPanel->color, (engine::Color{0, 1, 1, 1}));
  EXPECT_EQ(h->text_ElementRank[1]->text(), "6");
}

TEST_F(StatusTest, TheNameIsShownLiterallyAndTheKeysAndAssetsAsStored) {
  Record().set_user_name("<size=900>x</size>");
  Record().keys() = {3, 1234};
  GameStatus::SetMonsterLevel(40, 100);
  GameStatus::UpdateUserStatus();
  Frames(1);
  Status* h = Header();
  EXPECT_EQ(h->text_UserName->text(), "<size=900>x</size>");
  // If the tag were obeyed, the size of 900 would push the height far beyond 100.
  EXPECT_LT(h->text_UserName->preferredHeight(), 100.f) << "a tag in a name must not size it";
  EXPECT_EQ(h->text_GoldKey->text(), "3");
  // Keys are shown without a thousands separator, while the assets go through FormatNumber.
  EXPECT_EQ(h->text_SilverKey->text(), "1234");
  EXPECT_EQ(h->text_TotalAssets->text(), FormatNumber(GameStatus::TotalAssets()));
}

TEST_F(StatusTest, TheSkillScreenShowsTheNameLiterallyToo) {
  // Set before the change of scene, so that the skill screen loads with this name.
  Record().set_user_name("<size=900>x</size>");
  SceneController::ChangeScene(SceneName::Skill, SceneName::Status);
  Seconds(1.5f);
  ASSERT_TRUE(engine::SceneManager::IsLoaded(SceneName::Skill)) << Joined();
  auto* name = Get<engine::Text>("Text_StatusDetail_Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "<size=900>x</size>");
  EXPECT_LT(name->preferredHeight(), 100.f) << "a tag in a name must not size it";
}

TEST_F(StatusTest, TheOpenMessagePanelTakesNoTaps) {
  GameStatus::ShowMessage("A notice\nお知らせ");
  Seconds(0.3f);
  // The panel must be fully open here: at scale 0 it could take no tap and the check below would
  // prove nothing.
  ASSERT_FLOAT_EQ(Opening(), 1.f);
  engine::Vec2 c;
  ASSERT_TRUE(engine::UISystem::ScreenCenterOf(*Header()->transform_Message, c));
  // It lies over the header band: a tap there reaches the band (or nothing), never the notice.
  if (const engine::Graphic* hit = engine::UISystem::Raycast(c)) {
    // The hit may be a child of the panel, so its whole chain of parents is searched.
    for (const engine::RectTransform* t = &hit->transform(); t; t = t->parent())
      EXPECT_NE(t, Header()->transform_Message) << "the notice took a tap";
  }
  // Nor does the rest of the overlay below the band.
  EXPECT_EQ(engine::UISystem::Raycast({270, 700}), nullptr);
}

// A screen's load makes the calls it will show ready: the frame that shows one renders no glyph.
TEST_F(StatusTest, PreparedMessagesShowWithoutRenderingAGlyph) {
  const std::string calls =
      "Quixby came to help!\nクィクスビーが来た！";  // letters new to the header
  GameStatus::status.Call(&StatusHeader::PrepareMessages, std::string_view(calls));
  // Counted after the preparation, so that glyphs rendered there are left out and only those
  // rendered while showing would raise the number.
  const long rendered = engine::GlyphAtlas::renderedCount();
  GameStatus::ShowMessage(calls);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Opening(), 1.f);
  EXPECT_EQ(Lines(), "\n" + calls);
  EXPECT_EQ(engine::GlyphAtlas::renderedCount(), rendered);
}

}  // namespace
}  // namespace jewelkin
