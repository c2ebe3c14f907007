#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Text.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/FloatingTexts.h"
#include "tests/game/battle/BattlePlayFixture.h"

namespace jewelkin {
namespace {

using testing::BattlePlayFixture;

// The floating texts of a fight: copies made at the load, handed out, taken back.
class FloatingTextsTest : public BattlePlayFixture {
 protected:
  void SetUp() override {
    BattlePlayFixture::SetUp();
    holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    field = engine::GameObject::Create("Field");
    ResourceManager::ReserveTextDamage(&holder->transform(), 3);
  }
  void TearDown() override {
    FloatingTexts::Clear();
    BattlePlayFixture::TearDown();
  }
  engine::GameObject* Show(const std::string& text, float seconds = 1,
                           std::function<void()> done = nullptr) {
    return ResourceManager::CreateNewTextDamage(&field->transform(), 10, 20, seconds, text,
                                                std::move(done));
  }
  static engine::Text* TextOf(engine::GameObject* o) { return o->GetComponent<engine::Text>(); }

  engine::GameObject* holder = nullptr;
  engine::GameObject* field = nullptr;
};

TEST_F(FloatingTextsTest, CopiesAreHandedOutAndTakenBackWhenTheirRiseEnds) {
  ASSERT_TRUE(FloatingTexts::ready());
  EXPECT_EQ(FloatingTexts::waiting(), 3u);
  std::vector<std::string> done;
  engine::GameObject* a = Show("12", 1, [&] { done.push_back("12"); });
  engine::GameObject* b = Show("345", 0.5f, [&] { done.push_back("345"); });
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(FloatingTexts::waiting(), 1u);
  // Shown where asked, on top of what the parent holds, with the text.
  EXPECT_EQ(a->transform().parent(), &field->transform());
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(TextOf(b)->text(), "345");
  EXPECT_EQ(b->transform().GetSiblingIndex(), field->transform().childCount() - 1);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10);
  Frames(3);
  EXPECT_GT(a->transform().localPosition().y, 20);  // rising
  Seconds(0.6f);
  EXPECT_EQ(done, (std::vector<std::string>{"345"}));
  EXPECT_EQ(b->transform().parent(), &holder->transform());  // back, hidden
  EXPECT_FALSE(b->activeSelf());
  Seconds(0.6f);
  EXPECT_EQ(done, (std::vector<std::string>{"345", "12"}));
  EXPECT_EQ(FloatingTexts::waiting(), 3u);
  EXPECT_EQ(field->transform().childCount(), 0u);
  // The same copies serve again.
  EXPECT_TRUE(Show("7") == a || Show("8") == a || Show("9") == a);
  EXPECT_EQ(FloatingTexts::alive(), 3u);
}

TEST_F(FloatingTextsTest, EachShowingStartsFromTheTemplatesLooks) {
  engine::GameObject* a = Show("1", 0.2f);
  engine::Text* t = TextOf(a);
  const int size = t->fontSize;
  const engine::Color colour = t->color;
  const engine::Color bottom = a->GetComponent<engine::Gradient>()->bottomColor;
  // What the fights change on a number: its size, its colour, its gradient's foot; and where it
  // rose to.
  t->fontSize = size * 2;
  t->color = engine::Color(1, 0, 0, 1);
  a->GetComponent<engine::Gradient>()->bottomColor = engine::Color(0, 0, 1, 1);
  Seconds(0.4f);
  ASSERT_FALSE(a->activeSelf());
  engine::GameObject* again = nullptr;
  for (int i = 0; i < 3 && again != a; ++i) again = Show("2", 1);
  ASSERT_EQ(again, a);
  EXPECT_EQ(t->fontSize, size);
  EXPECT_EQ(t->color, colour);
  EXPECT_EQ(a->GetComponent<engine::Gradient>()->bottomColor, bottom);
  EXPECT_EQ(t->text(), "2");
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 20);
}

TEST_F(FloatingTextsTest, APoolInUseGrowsAndKeepsWhatItMade) {
  std::vector<engine::GameObject*> shown;
  for (int i = 0; i < 5; ++i) shown.push_back(Show(std::to_string(i)));
  for (engine::GameObject* o : shown) ASSERT_NE(o, nullptr);
  EXPECT_EQ(FloatingTexts::alive(), 5u);
  EXPECT_EQ(FloatingTexts::waiting(), 0u);
  Seconds(1.2f);
  EXPECT_EQ(FloatingTexts::waiting(), 5u);
}

// The scene ends while numbers rise: its copies go with it, every completion still runs once,
// and a later text is a plain copy of its own until the next fight reserves a pool.
TEST_F(FloatingTextsTest, ASceneEndingWithNumbersRisingLeavesNothingBehind) {
  int done = 0;
  Show("1", 1, [&] { ++done; });
  Show("2", 1, [&] { ++done; });
  // One rises over the screen's effect canvas, outside the fight's scene.
  engine::GameObject* canvas = engine::GameObject::Create("EffectCanvas");
  engine::GameObject* over = ResourceManager::CreateNewTextDamage(&canvas->transform(), 0, 0, 1,
                                                                  "Cleared!", [&] { ++done; });
  ASSERT_NE(over, nullptr);
  engine::GameObject::Destroy(field);
  engine::GameObject::Destroy(holder);
  Frames(1);
  EXPECT_FALSE(FloatingTexts::ready());
  Seconds(1.2f);
  EXPECT_EQ(done, 3);
  EXPECT_EQ(canvas->transform().childCount(), 0u);  // not left standing at the end of its rise
  // Without a pool the text is a copy of its own, gone after its rise.
  engine::GameObject* plain =
      ResourceManager::CreateNewTextDamage(&canvas->transform(), 0, 0, 0.5f, "3");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(TextOf(plain)->text(), "3");
  Seconds(0.7f);
  EXPECT_EQ(canvas->transform().childCount(), 0u);
}

// The next fight's pool replaces the last one; a copy of the old pool still rising is destroyed
// when it finishes, not handed out again.
TEST_F(FloatingTextsTest, ANewPoolRetiresTheOld) {
  int done = 0;
  const engine::Ref<engine::GameObject> old = Show("1", 0.5f, [&] { ++done; });
  engine::GameObject* next = engine::GameObject::Create("NextHolder");
  next->SetActive(false);
  ResourceManager::ReserveTextDamage(&next->transform(), 2);
  EXPECT_EQ(FloatingTexts::waiting(), 2u);
  Frames(1);
  EXPECT_EQ(holder->transform().childCount(), 0u);  // the old waiting copies are gone
  Seconds(0.7f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(field->transform().childCount(), 0u);
  // Gone, not taken back (a new copy may come at its freed address: only a handle can tell).
  EXPECT_FALSE(old);
  for (int i = 0; i < 3; ++i) EXPECT_NE(Show("x"), nullptr);
  EXPECT_EQ(FloatingTexts::alive(), 3u);
}

// Room made at the load under a parent of numbers: every copy shown there at once moves no
// list of children.
TEST_F(FloatingTextsTest, RoomMadeUnderAParentHoldsEveryCopyAtOnce) {
  engine::GameObject::Create("Fighter")->transform().SetParent(&field->transform(), false);
  FloatingTexts::MakeRoomUnder(&field->transform());
  const std::vector<engine::RectTransform*>& children = field->transform().children();
  EXPECT_GE(children.capacity(), 1u + FloatingTexts::alive());
  const engine::RectTransform* const* room = children.data();
  for (int i = 0; i < 3; ++i) ASSERT_NE(Show(std::to_string(i)), nullptr);
  EXPECT_EQ(children.size(), 4u);
  EXPECT_EQ(children.data(), room);
  FloatingTexts::MakeRoomUnder(nullptr);  // nothing to make room under
}

}  // namespace
}  // namespace jewelkin
