/*
 * Checks object addresses in two stages: the text alone, split into path parts and an index, and
 * then the search for the object in a live hierarchy. Parse fills an address or a reason.
 * FindAddressed takes the raw text and returns null with a reason when the text is malformed or
 * too few active objects match. The search test needs the fixture's reset, because it counts
 * objects by name and a leftover one would shift the indices.
 */
#include "engine/automation/ObjectAddress.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/engine/EngineFixture.h"

namespace engine {
namespace {

using ObjectAddressTest = EngineTest;

TEST(ObjectAddressParse, PathsIndicesAndTheirFaults) {
  ObjectAddress a;
  std::string why;
  ASSERT_TRUE(ObjectAddress::Parse("Card_12/Panel_Name/Text_EName#2", a, why)) << why;
  EXPECT_EQ(a.parts, (std::vector<std::string>{"Card_12", "Panel_Name", "Text_EName"}));
  EXPECT_EQ(a.index, 2);
  EXPECT_TRUE(a.indexed);
  ASSERT_TRUE(ObjectAddress::Parse("Button_OK", a, why));
  // Without a written index the address means the first match; the indexed flag tells this default
  // from a written #1.
  EXPECT_EQ(a.index, 1);
  EXPECT_FALSE(a.indexed);

  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"Button#0", "\"Button#0\": an index is #N with N a whole number from 1"},
      {"Button#", "an index is #N"},
      {"Button#x", "an index is #N"},
      {"Button#-1", "an index is #N"},
      {"Button#1.5", "an index is #N"},
      {"Button#99999999999", "an index is #N"},
      {"#3", "\"#3\": no name before the index"},
      {"Card_1#2/Text_Level", "an index #N goes on the last part of a path only"},
      {"Card_1/A#2#3", "an index #N is written once, at the end"},
      {"Card_1//Text_Level", "a path has an empty part"},
      {"/Text_Level", "a path has an empty part"},
      {"Card_1/", "a path has an empty part"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a reason left by the case before cannot satisfy the check.
    why.clear();
    EXPECT_FALSE(ObjectAddress::Parse(c.text, a, why)) << c.text;
    EXPECT_NE(why.find(c.error), std::string::npos) << c.text << " gave: " << why;
  }
}

TEST_F(ObjectAddressTest, FindsTheNthActiveMatchAlongAPath) {
  // Two cards with the same inner names, a third one hidden, and a stray Text_Level elsewhere.
  GameObject* list = GameObject::Create("Panel_Cards");
  GameObject* cards[3];
  GameObject* levels[3];
  for (int i = 0; i < 3; ++i) {
    cards[i] = GameObject::Create("Card_" + std::to_string(i + 1), list);
    GameObject* name = GameObject::Create("Panel_Name", cards[i]);
    GameObject::Create("Text_EName", name);
    levels[i] = GameObject::Create("Text_Level", cards[i]);
  }
  // Hiding the card takes its Text_Level out of the search too. The active ones left are those of
  // Card_1 and Card_3 and the stray, so #2 is levels[2] and #3 the stray.
  cards[1]->SetActive(false);
  GameObject* stray = GameObject::Create("Text_Level");

  std::string why;
  EXPECT_EQ(FindAddressed("Text_Level", why), levels[0]);
  EXPECT_EQ(FindAddressed("Text_Level#2", why), levels[2]);  // the hidden card does not count
  EXPECT_EQ(FindAddressed("Text_Level#3", why), stray);
  // A path may start at any depth: Card_3 lies under Panel_Cards and is still found. From there on
  // each part must be a direct child of the one before.
  EXPECT_EQ(FindAddressed("Card_3/Text_Level", why), levels[2]);
  EXPECT_EQ(FindAddressed("Panel_Cards/Card_3/Text_Level", why), levels[2]);
  EXPECT_EQ(FindAddressed("Panel_Cards/Text_Level", why), nullptr);  // not a direct child
  EXPECT_EQ(why, "no active object at path Panel_Cards/Text_Level");
  EXPECT_EQ(FindAddressed("Card_2/Text_Level", why), nullptr);
  EXPECT_EQ(why, "no active object at path Card_2/Text_Level");
  EXPECT_EQ(FindAddressed("Text_Level#4", why), nullptr);
  EXPECT_EQ(why, "Text_Level#4: there are only 3 active objects named Text_Level");
  EXPECT_EQ(FindAddressed("Card_1/Panel_Name/Text_EName#2", why), nullptr);
  EXPECT_EQ(why,
            "Card_1/Panel_Name/Text_EName#2: there is only 1 active object at path "
            "Card_1/Panel_Name/Text_EName");
  EXPECT_EQ(FindAddressed("Card_9", why), nullptr);
  EXPECT_EQ(why, "no active object named Card_9");
  // A malformed address comes back from the search with the parser's reason, not as an object that
  // was not found.
  EXPECT_EQ(FindAddressed("Card_1#0", why), nullptr);
  EXPECT_NE(why.find("an index is #N"), std::string::npos) << why;

  GameObject::Destroy(levels[0]);  // gone at once, before the frame frees it
  EXPECT_EQ(FindAddressed("Text_Level", why), levels[2]);
}

}  // namespace
}  // namespace engine
