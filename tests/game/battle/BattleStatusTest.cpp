/*
 * Checks how the battle party and the opponent line-up are filled, emptied and shown. The lists
 * and the links to the header and the collection screen are static and shared, so the fixture
 * registers its own header before each test and clears that link afterwards. Tests change the
 * party through BattleStatus, or write the lists directly where friends or opponents are needed,
 * then read back ids, buttons, panel names and the calls recorded by the two stub interfaces.
 */
#include "game/battle/BattleStatus.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/CollectionScreen.h"
#include "game/presentation/StatusHeader.h"
#include "tests/game/battle/BattleFixture.h"

namespace jewelkin {
namespace {

using testing::BattleFixture;

// Both kinds of message land in one list, so a test sees the text and the order but not which of
// the two calls brought it.
struct Header : engine::Object, StatusHeader {
  std::vector<std::string> messages;
  void UpdateUserStatus() override {}
  void ShowMessage(const std::string& m) override { messages.push_back(m); }
  void AddMessage(const std::string& m) override { messages.push_back(m); }
};

// Counts calls instead of drawing, which lets a test tell a refresh of the member list from one of
// the whole collection.
struct Screen : engine::Object, CollectionScreen {
  int member_lists = 0, collections = 0, fades = 0;
  void Fade(bool) override { ++fades; }
  void UpdateCollection() override { ++collections; }
  void UpdateMemberList() override { ++member_lists; }
};

class BattleStatusTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    Catalogue({});
    for (int i = 0; i < 10; ++i) {
      // Rows 0 to 5 count as collected at level 3; rows 6 to 9 stay at level 0, which is what
      // uncollected means here. That is why row 8 is refused below.
      GameStatus::monsters()[static_cast<size_t>(i)]->set_level(i < 6 ? 3 : 0);
      GameStatus::monsters()[static_cast<size_t>(i)]->card().Initialize();
    }
    GameStatus::status.Register(&header);
  }
  void TearDown() override {
    // The header is a member of this fixture, so the static link to it is dropped before the
    // header goes away.
    GameStatus::status = nullptr;
    BattleFixture::TearDown();
  }
  static std::shared_ptr<Monster> Own(int i) {
    return GameStatus::monsters()[static_cast<size_t>(i)];
  }
  // Ids equal roster indices in these tests, so an expected party can be written as the numbers
  // given to Own. A friend of the same row would show the same id.
  static std::vector<int32_t> Party() {
    std::vector<int32_t> ids;
    for (const auto& m : BattleStatus::allies) ids.push_back(m->id());
    return ids;
  }
  Header header;
};

// With room left, an uncollected monster or a present member is refused without a word. Once three
// are in, the count is tested before either of those, so all candidates get the same message.
TEST_F(BattleStatusTest, AddAllyChecksTheCountFirst) {
  BattleStatus::AddAlly(Own(8));  // not collected: silently ignored
  EXPECT_TRUE(header.messages.empty());
  EXPECT_TRUE(BattleStatus::allies.empty());

  ASSERT_TRUE(Own(1)->card().button->interactable);
  BattleStatus::AddAlly(Own(1));
  ASSERT_EQ(header.messages.size(), 1u);
  EXPECT_EQ(header.messages[0],
            "㊍<i>Beast 1</i> was added to your battle member.\n㊍<i>モンスター1</i> "
            "を戦闘メンバーに追加しました");
  // Joining swaps the two buttons: the card's goes off and the panel's comes on. Removal turns
  // both back.
  EXPECT_FALSE(Own(1)->card().button->interactable);
  EXPECT_TRUE(Own(1)->panel().button()->interactable);
  BattleStatus::AddAlly(Own(1).get());  // already a member, found through the roster
  EXPECT_EQ(header.messages.size(), 1u);
  BattleStatus::AddAlly(Own(2));
  BattleStatus::AddAlly(Own(3));
  EXPECT_EQ(Party(), (std::vector<int32_t>{1, 2, 3}));

  for (int i : {1, 8, 4}) {  // a member, an uncollected one, a new one: all refused the same way
    header.messages.clear();
    BattleStatus::AddAlly(Own(i));
    EXPECT_EQ(header.messages,
              (std::vector<std::string>{
                  "Can't add battle member any more.\nこれ以上戦闘メンバーを追加できません。"}));
  }
  EXPECT_EQ(Party(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(BattleStatusTest, RemovingKeepsFriendsAndRestoresTheCard) {
  BattleStatus::AddAllyNoMessage(Own(0));
  const auto friend_monster = New(5, 4, Camp::Ally);
  BattleStatus::allies.push_back(friend_monster);
  BattleStatus::RemoveAlly(friend_monster);
  EXPECT_EQ(header.messages.back(),
            "Friends' monsters can't be removed from your battle "
            "members!\nフレンドのモンスターは戦闘メンバーから外せない！");
  EXPECT_EQ(BattleStatus::allies.size(), 2u);
  BattleStatus::RemoveAlly(Own(0));
  EXPECT_EQ(header.messages.back(),
            "㊍<i>Beast 0</i> was removed from your battle member.\n㊍<i>モンスター0</i> "
            "を戦闘メンバーから外しました");
  EXPECT_TRUE(Own(0)->card().button->interactable);
  EXPECT_FALSE(Own(0)->panel().button()->interactable);
  EXPECT_FALSE(Own(0)->panel().game_object()->activeSelf());
  // Clearing the whole party makes no exception for friends: the one RemoveAlly refused is still
  // in the list here and goes too.
  BattleStatus::RemoveAllAlly();
  EXPECT_TRUE(BattleStatus::allies.empty());
}

TEST_F(BattleStatusTest, AMemberWhosePanelIsGoneLeavesNoNewPanelBehind) {
  const auto m = Own(0);
  BattleStatus::AddAllyNoMessage(m);
  m->Dispose();  // its panel went, as with the scene it was shown in
  Frames(1);
  ASSERT_EQ(m->panel().existing_game_object(), nullptr);
  BattleStatus::RemoveAllyNoMessage(m);
  Frames(1);
  EXPECT_TRUE(BattleStatus::allies.empty());
  // Asked through existing_game_object() because game_object() builds a panel when there is none
  // and would itself create what the test rules out.
  EXPECT_EQ(m->panel().existing_game_object(), nullptr);
  EXPECT_EQ(engine::GameObject::Find(m->battle_panel_name()), nullptr);
  EXPECT_TRUE(m->card().button->interactable);
}

TEST_F(BattleStatusTest, RecentMonstersComeBackMostRecentLast) {
  // Recent marks: 4 newest, then 1, then 5; the rest never used.
  Own(5)->SetRecent();
  Own(1)->SetRecent();
  Own(4)->SetRecent();
  BattleStatus::SetRecentMonsters();
  EXPECT_EQ(Party(), (std::vector<int32_t>{5, 1, 4}));

  // All equal: the first three of the roster, added last-first; an uncollected one leaves a gap.
  BattleStatus::RemoveAllAlly();
  for (const auto& m : GameStatus::monsters()) m->recent = 0;
  // Row 1 drops out after the three are picked, not before: rows 2, 1, 0 are tried in turn and row
  // 3 does not move up to fill the gap.
  Own(1)->set_level(0);
  BattleStatus::SetRecentMonsters();
  EXPECT_EQ(Party(), (std::vector<int32_t>{2, 0}));

  // A party marked in slot order when the collection closes comes back in that order.
  BattleStatus::RemoveAllAlly();
  // Row 5 is marked last and so is the most recent. Adding the oldest mark first gives 3, 0, 5
  // again; adding the newest first would turn the party round.
  for (int i : {3, 0, 5}) Own(i)->SetRecent();
  BattleStatus::SetRecentMonsters();
  EXPECT_EQ(Party(), (std::vector<int32_t>{3, 0, 5}));
}

TEST_F(BattleStatusTest, DisposingLeavesOnlyOwnMembers) {
  // 0 stands for the own monster, 1 and 2 for the friends. The first order puts the friends side
  // by side, the second puts the own one between them, so a removal that skips the element after
  // an erased one would show.
  for (const auto& order : {std::vector<int>{0, 1, 2}, std::vector<int>{1, 0, 2}}) {
    BattleStatus::allies.clear();
    const auto own = Own(0);
    // This list keeps the friends alive after the party lets them go, so their panels must be
    // destroyed explicitly and can still be asked about afterwards.
    const BattleStatus::MonsterList friends = {New(5, 4, Camp::Ally), New(6, 4, Camp::Ally)};
    std::vector<std::shared_ptr<Monster>> slots;
    for (int k : order) slots.push_back(k == 0 ? own : friends[static_cast<size_t>(k - 1)]);
    BattleStatus::allies = slots;
    // Builds each panel up front; otherwise there would be nothing to destroy.
    for (const auto& m : BattleStatus::allies) m->panel().game_object();
    BattleStatus::enemies = {New(1, 2, Camp::Enemy), New(2, 2, Camp::Enemy),
                             New(3, 2, Camp::Enemy)};
    engine::Ref<engine::GameObject> enemy_panel = BattleStatus::enemies[0]->panel().game_object();
    engine::Ref<engine::GameObject> friend_panel = friends[0]->panel().game_object();
    BattleStatus::DisposeAllEnemiesAndFriends();
    EXPECT_EQ(Party(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(BattleStatus::enemies.empty());
    EXPECT_FALSE(enemy_panel);  // destroyed with the line-up
    EXPECT_FALSE(friend_panel);
    // Not rebuilt to be hidden.
    EXPECT_EQ(friends[0]->panel().existing_game_object(), nullptr);
  }
}

TEST_F(BattleStatusTest, CardsAndPanelsCarryNamesAScriptCanAddress) {
  // Own cards and panels by catalogue row; the parts inside keep the template's names.
  ASSERT_TRUE(Own(1)->card().game_object && Own(2)->card().game_object);
  EXPECT_EQ(Own(1)->card().game_object->name, "Card_1");
  EXPECT_EQ(Own(2)->card().game_object->name, "Card_2");
  engine::RectTransform* level = Own(2)->card().game_object->transform().Find("Text_Level");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->gameObject()->GetComponent<engine::Text>(), Own(2)->card().text_Level.get());
  BattleStatus::AddAllyNoMessage(Own(1));
  EXPECT_EQ(Own(1)->panel().game_object()->name, "BattlePanel_1");
  EXPECT_TRUE(Own(1)->panel().game_object()->transform().Find("Slider_Vitality"));

  // Row 1 also as a friend and twice as an opponent: four panels, four names. The second
  // opponent's panel is built before it joins the line-up and takes its place's name at the
  // battle's reset.
  const auto pal = New(1, 4, Camp::Ally);
  const auto first = New(1, 4, Camp::Enemy), second = New(1, 4, Camp::Enemy);
  // Not in the line-up yet, so the number is 0; places in the line-up count from 1. The pointer is
  // kept to show that the reset renames this same panel.
  engine::GameObject* early = second->panel().game_object();
  EXPECT_EQ(early->name, "EnemyPanel_0");
  BattleStatus::allies.push_back(pal);
  BattleStatus::enemies = {first, second};
  BattleStatus::ResetAllMonstersBattleData();
  // The party is row 1's own monster and then the friend, so the friend's number is its place, 2,
  // while the own panel keeps its row number.
  EXPECT_EQ(pal->panel().game_object()->name, "FriendPanel_2");
  EXPECT_EQ(first->panel().game_object()->name, "EnemyPanel_1");
  EXPECT_EQ(early->name, "EnemyPanel_2");
  EXPECT_EQ(Own(1)->panel().game_object()->name, "BattlePanel_1");
  EXPECT_FALSE(pal->card().game_object);  // only own monsters have a card
}

TEST_F(BattleStatusTest, CollectionScreenIsCalledOnlyOnceRegistered) {
  BattleStatus::UpdateMemberList();
  BattleStatus::ShowCollectionWindow();
  BattleStatus::AddAllyNoMessage(Own(0));  // without a screen the party still changes
  EXPECT_EQ(Party(), (std::vector<int32_t>{0}));
  Screen screen;
  BattleStatus::collection.Register(&screen);
  BattleStatus::UpdateMemberList();
  EXPECT_EQ(screen.member_lists, 1);
  BattleStatus::AddAllyNoMessage(Own(1));
  EXPECT_EQ(screen.member_lists, 2);
  // Only the second addition is counted, as the first came before the screen was registered.
  EXPECT_EQ(screen.collections, 1);
  BattleStatus::ShowCollectionWindow();
  EXPECT_EQ(screen.fades, 1);
  EXPECT_EQ(screen.collections, 2);
  BattleStatus::RemoveAllyNoMessage(Own(0));
  // One more than before, although the window was shown in between: showing it refreshes the
  // collection, not this count.
  EXPECT_EQ(screen.member_lists, 3);
  BattleStatus::DisposeAllEnemiesAndFriends();
  // The list is refreshed even though there were no opponents or friends to dispose of.
  EXPECT_EQ(screen.member_lists, 4);
}

}  // namespace
}  // namespace jewelkin
