#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/presentation/Actor.h"
#include "game/presentation/FloatingBanner.h"
#include "game/state/QuestData.h"
#include "game/state/UserStatus.h"
#include "tests/engine/AllocationCount.h"
#include "tests/game/screens/CollectionPlayFixture.h"

namespace jewelkin {
namespace {

using testing::CollectionPlayFixture;

class CollectionPlayTest : public CollectionPlayFixture {
 protected:
  // Seven collected monsters of the packaged catalogue: Fire 0 (rarity 1), Water 1 (1), Wood 2
  // (1), Fire 5 (2), Wood 23 (4), Wood 26 (5), Fire 44 (5).
  void Roster() { Collect({{0, 5}, {1, 3}, {2, 8}, {5, 2}, {23, 6}, {26, 1}, {44, 4}}); }
  static void TapScreen(engine::Vec2 p) {
    engine::EventSystem::PointerDown(0, p);
    Frames(1);
    engine::EventSystem::PointerUp(0, p);
    Frames(1);
  }
  // The object shows whole on a 960 x 540 screen, below the header's band (scale: the canvas's).
  static void ExpectWholeBelowHeader(const std::string& name, float scale) {
    engine::Mat4 m;
    engine::GameObject* o = Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(engine::UISystem::LocalToScreen(o->transform(), m));
    const engine::Rect r = o->transform().rect();
    const engine::Vec3 top = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
    const engine::Vec3 bottom = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
    EXPECT_GE(top.y, Collection::HEADER_HEIGHT * scale - 1) << name;
    EXPECT_LE(bottom.y, 540) << name;
    EXPECT_GE(top.x, 0) << name;
    EXPECT_LE(bottom.x, 960) << name;
  }
};

TEST_F(CollectionPlayTest, FiltersAndOrdersAsAPlayerSetsThem) {
  Roster();
  LoadCollection();
  ShowCollection();
  Collection* c = Script();
  const std::vector<int32_t> collected = {0, 1, 2, 5, 23, 26, 44};
  EXPECT_EQ(ShownIds(), collected);  // collected only, catalogue order

  struct Case {
    std::vector<std::string> presses;  // filter buttons, after "Button_AllFilters" + "Collected"
    std::vector<int32_t> shown;        // empty: all 100
  };
  const std::vector<Case> cases = {
      {{}, collected},
      {{"Button_Fire"}, {0, 5, 44}},
      {{"Button_Fire", "Button_Water"}, {0, 1, 5, 44}},
      {{"Button_Fire", "Button_Fire"}, collected},
      {{"Button_Rarity5"}, {26, 44}},
      {{"Button_Rarity5", "Button_Fire"}, {44}},
      {{"Button_Earth"}, {}},
      {{"Button_NotCollected"}, {}},  // both states: the whole roster
      {{"Button_Collected"}, {}},     // collected alone is turned off: both again
      {{"Button_Fire", "Button_AllFilters"}, {}},
  };
  Press("Button_OpenSetting");
  Settle();
  ASSERT_TRUE(c->canvas_Setting->enabled);
  for (const Case& k : cases) {
    // Back to the collected monsters of every kind.
    Press("Button_AllFilters");
    Press("Button_Collected");
    ASSERT_EQ(ShownIds(), collected);
    for (const auto& p : k.presses) Press(p);
    const std::vector<int32_t> shown = ShownIds();
    if (k.shown.empty() && k.presses != std::vector<std::string>{"Button_Earth"})
      EXPECT_EQ(shown.size(), 100u) << ::testing::PrintToString(k.presses);
    else
      EXPECT_EQ(shown, k.shown) << ::testing::PrintToString(k.presses);
  }
  // An empty grid keeps the height of one row.
  Press("Button_AllFilters");
  Press("Button_Collected");
  Press("Button_Earth");
  EXPECT_TRUE(ShownIds().empty());
  EXPECT_FLOAT_EQ(c->rect_transform_Collection->sizeDelta().y,
                  static_cast<float>(ResourceManager::full_status.height + 40));
  // Filter pictures: Earth white, the other elements gray.
  EXPECT_EQ(c->image_Earth->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(c->image_Wood->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(c->image_NotCollected->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  Press("Button_AllFilters");
  Press("Button_Collected");

  // The orders of the drop-down over the same seven.
  GameStatus::monsters()[44]->recent = 1005;
  GameStatus::monsters()[2]->recent = 1004;
  GameStatus::monsters()[0]->recent = 1003;
  struct Order {
    int value;
    std::vector<int32_t> shown;
  };
  for (const Order& o : std::vector<Order>{{1, {44, 2, 0, 1, 5, 23, 26}},
                                           {2, {2, 23, 0, 44, 1, 5, 26}},
                                           {3, {26, 44, 23, 5, 0, 1, 2}},
                                           {4, {2, 23, 26, 0, 5, 44, 1}},
                                           {0, collected}}) {
    c->dropdown_Order->set_value(o.value);
    EXPECT_EQ(ShownIds(), o.shown) << o.value;
  }
  // The drop-down as a finger works it: open it, pick "Rarity".
  Press("Dropdown_Order");
  engine::GameObject* list = c->dropdown_Order->listObject();
  ASSERT_NE(list, nullptr);
  std::vector<engine::Button*> buttons, items;
  list->GetComponentsInChildren<engine::Button>(buttons);
  for (engine::Button* b : buttons)
    if (b->gameObject()->name.starts_with("Item ")) items.push_back(b);
  ASSERT_EQ(items.size(), 5u);
  Tap(items[3]->gameObject());
  EXPECT_EQ(c->dropdown_Order->value(), 3);
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{26, 44, 23, 5, 0, 1, 2}));
  // Cards sit two to a row with the margin between and around them.
  const auto& card26 = GameStatus::monsters()[26]->card().rect_transform;
  const auto& card23 = GameStatus::monsters()[23]->card().rect_transform;
  EXPECT_EQ(card26->localPosition(), (engine::Vec3{20, -20, 0}));
  EXPECT_EQ(card23->localPosition(), (engine::Vec3{20, -807, 0}));
  Screenshot("grid");
}

TEST_F(CollectionPlayTest, RecommendationFillsTheFreeSlots) {
  Roster();
  GameStatus::user_status->set_rank({5, 5, 5, 5, 5});  // maximum level 5 for every element
  for (const auto& m : GameStatus::monsters()) m->card().Update();
  LoadCollection();
  BattleStatus::RemoveAllAlly();
  ShowCollection();
  Press("Button_OpenMemberList");
  Settle();
  // Growable first by level: 44 (4), 1 (3), 5 (2), 26 (1); then grown 2 (8), 23 (6), 0 (5).
  Press("Button_Recommend");
  EXPECT_EQ(Party(), (std::vector<int32_t>{44, 1, 5}));
  // Own members are replaced: a recommendation after removing one gives the same party.
  Press("Button_Remove2");
  EXPECT_EQ(Party(), (std::vector<int32_t>{44, 5}));
  Press("Button_Recommend");
  EXPECT_EQ(Party(), (std::vector<int32_t>{44, 1, 5}));
  // With only two collected the third slot stays free (an uncollected pick is skipped).
  BattleStatus::RemoveAllAlly();
  for (int32_t id : {1, 2, 5, 23, 26, 44}) GameStatus::SetMonsterLevel(id, 0);
  Press("Button_Recommend");
  EXPECT_EQ(Party(), (std::vector<int32_t>{0}));
  // During a quest the two friends stay and one own monster joins.
  BattleStatus::RemoveAllAlly();
  Collect({{23, 3}});
  auto f1 = std::make_shared<Monster>(60, 10, Camp::Ally);
  auto f2 = std::make_shared<Monster>(61, 10, Camp::Ally);
  BattleStatus::allies = {f1, f2};
  BattleStatus::UpdateMemberList();
  Press("Button_Recommend");
  EXPECT_EQ(Party(), (std::vector<int32_t>{60, 61, 23}));
}

TEST_F(CollectionPlayTest, MemberListRules) {
  Roster();
  LoadCollection();
  BattleStatus::RemoveAllAlly();
  ShowCollection();
  Collection* c = Script();
  // Cards put monsters into the party; the header tells.
  Press("Card_0");
  Press("Card_1");
  EXPECT_EQ(Party(), (std::vector<int32_t>{0, 1}));
  ASSERT_FALSE(header.messages.empty());
  EXPECT_NE(header.messages.back().find("を戦闘メンバーに追加しました"), std::string::npos);
  // A member's card no longer takes taps; an uncollected card never does.
  EXPECT_FALSE(GameStatus::monsters()[0]->card().button->interactable);
  EXPECT_FALSE(GameStatus::monsters()[3]->card().button->interactable);

  Press("Button_OpenMemberList");
  Settle();
  // Two members, no opponents: two remove buttons, no start button (no battle to start).
  EXPECT_TRUE(c->button_Remove1->interactable);
  EXPECT_TRUE(c->button_Remove2->interactable);
  EXPECT_FALSE(c->button_Remove3->interactable);
  EXPECT_FALSE(Reachable("Button_Remove3"));
  EXPECT_FALSE(c->button_StartBattle->gameObject()->activeSelf());
  // The free third slot tells how to fill it; no friend is marked, nothing is missing yet.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c->game_object_EmptySlot[i]->activeInHierarchy(), i == 2) << i;
    EXPECT_FALSE(c->game_object_FriendTag[i]->activeInHierarchy()) << i;
  }
  EXPECT_EQ(Find("Text_EmptySlot3")->GetComponent<engine::Text>()->text().substr(0, 9),
            "Free slot");
  EXPECT_FALSE(c->text_StartBattleHint->gameObject()->activeInHierarchy());
  // The Close button closes the list like a tap beside it, and the list opens again.
  EXPECT_TRUE(Reachable("Button_CloseMemberList"));
  Press("Button_CloseMemberList");
  Settle();
  EXPECT_FALSE(c->canvas_MemberList->enabled);
  Press("Button_OpenMemberList");
  Settle();
  ASSERT_TRUE(c->canvas_MemberList->enabled);
  // The member's panel shows its ability in the header.
  Press("BattlePanel_1");
  EXPECT_EQ(header.messages.back(), GameStatus::monsters()[1]->ability_name_and_detail());

  // Three opponents waiting: the start button shows, but needs a third member.
  Opponents({{10, 3}, {11, 3}, {12, 3}});
  BattleStatus::UpdateMemberList();
  EXPECT_TRUE(c->button_StartBattle->gameObject()->activeSelf());
  EXPECT_FALSE(c->button_StartBattle->interactable);
  EXPECT_FALSE(Reachable("Button_StartBattle"));
  EXPECT_TRUE(c->game_object_Text_Opponents->activeSelf());
  // Below it the start button says what it waits for.
  EXPECT_TRUE(c->text_StartBattleHint->gameObject()->activeInHierarchy());
  EXPECT_EQ(c->text_StartBattleHint->text(),
            "Battle! needs one more member\n戦闘開始にはあと1体必要です");
  EXPECT_TRUE(Reachable("Button_CloseMemberList"));
  BattleStatus::RemoveAlly(GameStatus::monsters()[1]);
  EXPECT_EQ(c->text_StartBattleHint->text(),
            "Battle! needs 2 more members\n戦闘開始にはあと2体必要です");
  Screenshot("members-short");
  BattleStatus::AddAlly(GameStatus::monsters()[1]);
  Press("EnemyPanel_2");
  EXPECT_EQ(header.messages.back(), BattleStatus::enemies[1]->ability_name_and_detail());
  // The start-battle question asks for three members (the handler as the close button calls it).
  c->StartBattle();
  WaitDialog();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogMessage(),
            "Please choose\nthree battle members!\n\n戦闘メンバーを\n3体選択して下さい！");
  SettleDialogs();
  Settle();

  BattleStatus::AddAlly(GameStatus::monsters()[2]);
  EXPECT_TRUE(c->button_StartBattle->interactable);
  EXPECT_TRUE(c->button_Remove3->interactable);
  EXPECT_FALSE(c->text_StartBattleHint->gameObject()->activeInHierarchy());
  EXPECT_FALSE(c->game_object_EmptySlot[2]->activeInHierarchy());
  // Without opponents three members start nothing.
  BattleStatus::DisposeAllEnemiesAndFriends();
  EXPECT_FALSE(c->button_StartBattle->gameObject()->activeSelf());
  EXPECT_FALSE(c->game_object_Text_Opponents->activeSelf());
  c->StartBattle();
  Frames(30);
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_TRUE(DialogManager::dialogs.empty());

  // Removing: the slot's own member leaves and its card takes taps again.
  Press("Button_Remove1");
  EXPECT_EQ(Party(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(GameStatus::monsters()[0]->card().button->interactable);
  EXPECT_NE(header.messages.back().find("を戦闘メンバーから外しました"), std::string::npos);
  // A friend's monster is marked as one and has no remove button; it stays.
  auto f = std::make_shared<Monster>(60, 10, Camp::Ally);
  BattleStatus::allies.push_back(f);
  BattleStatus::UpdateMemberList();
  EXPECT_TRUE(c->game_object_FriendTag[2]->activeInHierarchy());
  EXPECT_FALSE(c->game_object_FriendTag[0]->activeInHierarchy());
  EXPECT_EQ(Find("Text_Friend3")->GetComponentInChildren<engine::Text>()->text(), "Friend\n助っ人");
  EXPECT_FALSE(Reachable("Button_Remove3"));
  EXPECT_TRUE(Reachable("Button_Remove2"));
  c->RemoveMember3();
  EXPECT_EQ(Party(), (std::vector<int32_t>{1, 2, 60}));
  EXPECT_EQ(header.messages.back(),
            "Friends' monsters can't be removed from your battle members!\n"
            "フレンドのモンスターは戦闘メンバーから外せない！");
  Screenshot("members");
}

TEST_F(CollectionPlayTest, APendingBattleStartsFromTheMemberList) {
  Roster();
  LoadCollection();
  BattleStatus::RemoveAllAlly();
  Opponents({{10, 3}, {11, 3}, {12, 3}});
  ShowCollection();
  Collection* c = Script();
  // The member list opens by itself.
  EXPECT_TRUE(c->canvas_MemberList->enabled);
  // The close button cannot leave a battle met on the map: it asks for the party.
  Press("Button_Recommend");
  Press("Button_Remove2");
  c->Hide();
  WaitDialog();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogMessage(),
            "Please choose\nthree battle members!\n\n戦闘メンバーを\n3体選択して下さい！");
  SettleDialogs();
  Settle();
  Press("Button_Recommend");
  ASSERT_EQ(Party().size(), 3u);
  Screenshot("battle-pending");
  Press("Button_StartBattle");
  WaitDialog();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogMessage(), "Ready to fight?\n\n戦闘開始？");
  // A second press while the question is open asks nothing more.
  c->StartBattle();
  Press("Button_OK");
  for (int i = 0; i < 120 && !engine::SceneManager::IsLoaded(SceneName::Battle); ++i) Frames(1);
  Settle();
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Battle));
  EXPECT_FALSE(c->shown());
  EXPECT_TRUE(DialogManager::dialogs.empty());
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(CollectionPlayTest, APendingBattleFitsBelowTheHeaderInLandscape) {
  Roster();
  LoadCollection();
  engine::App::SetScreenSize({960, 540});
  SceneController::UpdateAspectRatio();
  Opponents({{10, 3}, {11, 3}, {12, 3}});
  ShowCollection();
  Press("Button_Recommend");
  ASSERT_EQ(Party().size(), 3u);
  Frames(2);
  // Everything of the list is on screen, its top below the header's band, and takes taps.
  const float scale = engine::UISystem::CanvasScaleOf(Script()->transform());
  const std::string member = BattleStatus::allies[0]->battle_panel_name();
  for (const std::string& name :
       {std::string("Text_Opponents"), std::string("EnemyPanel_1"), member,
        std::string("Button_Remove3"), std::string("Button_Recommend"),
        std::string("Button_StartBattle")}) {
    ExpectWholeBelowHeader(name, scale);
  }
  EXPECT_TRUE(Reachable("Button_StartBattle"));
  EXPECT_TRUE(Reachable("Button_Remove3"));
  Screenshot("battle-pending-landscape");
  // Back in portrait the list is shown at full size again.
  engine::App::SetScreenSize({540, 960});
  SceneController::UpdateAspectRatio();
  Frames(2);
  EXPECT_EQ(Script()->rect_transform_MemberListFit->localScale().x, 1.f);
}

TEST_F(CollectionPlayTest, LandscapeShowsThreeWholeCardsARowAndPortraitTwo) {
  Roster();
  LoadCollection();
  ShowCollection();
  Collection* c = Script();
  const auto card_at = [](size_t k) {
    return GameStatus::monsters()[static_cast<size_t>(
                                      std::vector<int32_t>{0, 1, 2, 5, 23, 26, 44}[k])]
        ->card()
        .rect_transform->localPosition();
  };
  EXPECT_EQ(card_at(2), (engine::Vec3{20, -807, 0}));
  engine::App::SetScreenSize({960, 540});
  SceneController::UpdateAspectRatio();
  Frames(2);
  EXPECT_EQ(c->columns_, 3);
  EXPECT_EQ(card_at(2), (engine::Vec3{1060, -20, 0}));
  EXPECT_EQ(card_at(3), (engine::Vec3{20, -807, 0}));
  // The first row's cards show whole, below the header's band and left of the bar's buttons.
  const float scale = engine::UISystem::CanvasScaleOf(c->transform());
  for (const char* name : {"Card_0", "Card_1", "Card_2", "Button_OpenSetting"})
    ExpectWholeBelowHeader(name, scale);
  EXPECT_TRUE(Reachable("Button_CloseCollection"));
  engine::App::SetScreenSize({540, 960});
  SceneController::UpdateAspectRatio();
  Frames(2);
  EXPECT_EQ(c->columns_, 2);
  EXPECT_EQ(card_at(2), (engine::Vec3{20, -807, 0}));
}

// The started game builds the roster's cards in the frames after the title; a collection shown
// before they all are builds the rest at once and shows every card whole and in its place.
TEST_F(CollectionPlayTest, ShownBeforeItsCardsAreBuiltItShowsEveryCardWhole) {
  LoadCollection();
  GameStatus::actor = engine::GameObject::Create("")->AddComponent<Actor>();
  GameStatus::user_status->Load();  // the record again, its cards left for later
  Roster();
  size_t pending = 0;
  for (const auto& m : GameStatus::monsters()) pending += m->card_pending();
  ASSERT_GT(pending, 50u);
  ShowCollection();
  EXPECT_EQ(ShownIds(), (std::vector<int32_t>{0, 1, 2, 5, 23, 26, 44}));
  Press("Button_OpenSetting");
  Settle();
  Press("Button_NotCollected");  // both states: the whole roster
  ASSERT_EQ(ShownIds().size(), 100u);
  for (const auto& m : GameStatus::monsters()) {
    const StatusCard& card = m->card();
    EXPECT_FALSE(m->card_pending());
    ASSERT_TRUE(card.rect_transform && card.text_EName && card.image_Icon) << m->id();
    EXPECT_EQ(card.rect_transform->parent(), Script()->rect_transform_Collection) << m->id();
    const FullStatusContent shown = card.content();
    EXPECT_EQ(card.text_EName->text(), shown.e_name) << m->id();
    EXPECT_EQ(card.text_Level->text(), shown.level) << m->id();
    EXPECT_EQ(card.image_Icon->sprite->path, "Sprites/Monster/" + shown.icon) << m->id();
  }
  EXPECT_EQ(GameStatus::monsters()[23]->card().text_EName->text(),
            GameStatus::monsters()[23]->e_name());
}

// In every portrait window, the tallest included, the title stands wholly above the grid, so
// that none of it shows between or behind the first row's cards.
TEST_F(CollectionPlayTest, TheTitleStaysAboveTheGridInTallWindows) {
  Roster();
  LoadCollection();
  ShowCollection();
  const auto screen_rect = [](const char* name) {
    engine::Mat4 m;
    engine::GameObject* o = Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o || !engine::UISystem::LocalToScreen(o->transform(), m)) return engine::Rect{};
    const engine::Rect r = o->transform().rect();
    const engine::Vec3 top = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
    const engine::Vec3 bottom = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
    return engine::Rect{top.x, top.y, bottom.x - top.x, bottom.y - top.y};
  };
  for (const engine::Vec2 size : {engine::Vec2{540, 960}, {432, 960}, {411, 960}}) {
    engine::App::SetScreenSize(size);
    SceneController::UpdateAspectRatio();
    Frames(2);
    const engine::Rect title = screen_rect("Panel_CollectionTitle");
    const engine::Rect grid = screen_rect("ScrollView_Collection");
    EXPECT_GT(title.height, 0) << size.x;
    EXPECT_LE(title.yMax(), grid.y + 0.5f) << size.x << " x " << size.y;
  }
  engine::App::SetScreenSize({540, 960});
  SceneController::UpdateAspectRatio();
  Frames(2);
}

TEST_F(CollectionPlayTest, TooFewMonstersRetreatToTheMap) {
  Collect({{0, 5}, {1, 3}});
  LoadCollection();
  SceneController::UnloadScene("Adventure");
  Opponents({{10, 3}, {11, 3}, {12, 3}});
  ShowCollection();
  Collection* c = Script();
  ASSERT_TRUE(c->canvas_MemberList->enabled);
  TapOutsidePanels();
  Press("Button_CloseCollection");
  Settle();
  EXPECT_TRUE(BattleStatus::enemies.empty());
  EXPECT_FALSE(c->shown());
  EXPECT_TRUE(engine::SceneManager::IsLoaded("Adventure"));
  ASSERT_FALSE(header.messages.empty());
  EXPECT_EQ(header.messages.back(),
            "You have too few monsters to fight, so you got away back to the map.\n"
            "戦えるモンスターが足りないので、マップに逃げ帰った。");
  EXPECT_FALSE(DialogManager::dialog_waiting);
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(CollectionPlayTest, AbandoningAQuestSendsTheFriendsAway) {
  Roster();
  LoadCollection();
  BattleStatus::RemoveAllAlly();
  GameStatus::current_quest = std::make_shared<QuestData>(0);
  BattleStatus::allies = {std::make_shared<Monster>(60, 10, Camp::Ally),
                          std::make_shared<Monster>(61, 10, Camp::Ally)};
  Opponents({{10, 3}, {11, 3}, {12, 3}});
  ShowCollection();
  TapOutsidePanels();
  Press("Button_CloseCollection");
  Settle();
  EXPECT_EQ(GameStatus::current_quest, nullptr);
  EXPECT_TRUE(BattleStatus::allies.empty());
  EXPECT_TRUE(BattleStatus::enemies.empty());
  EXPECT_FALSE(Script()->shown());
}

TEST_F(CollectionPlayTest, ClosingAtTheFirstTutorialStepMarksThePartyAndSaves) {
  Roster();
  GameStatus::user_status->set_tutorial_flag(1);
  LoadCollection();
  BattleStatus::RemoveAllAlly();
  ShowCollection();
  for (const char* card : {"Card_5", "Card_2", "Card_1"}) Press(card);
  Press("Button_CloseCollection");
  WaitDialog();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogTitle(), "Tutorial\nチュートリアル");
  EXPECT_EQ(DialogMessage(), "Let's go on an adventure!\n\n冒険に旅立とう！");
  EXPECT_EQ(GameStatus::user_status->tutorial_flag(), 2);
  const auto& roster = GameStatus::monsters();
  EXPECT_LT(roster[5]->recent, roster[2]->recent);
  EXPECT_LT(roster[2]->recent, roster[1]->recent);
  // Saved: the stored record has the new step and the party as its three most recent.
  const UserStatus stored = [] {
    UserStatus r;
    r.Load();
    return r;
  }();
  EXPECT_EQ(stored.tutorial_flag(), 2);
  EXPECT_EQ(
      std::vector<int32_t>(stored.recently_used().begin(), stored.recently_used().begin() + 3),
      (std::vector<int32_t>{1, 2, 5}));
  SettleDialogs();
  // The next start re-forms the party as it was closed.
  BattleStatus::RemoveAllAlly();
  BattleStatus::SetRecentMonsters();
  EXPECT_EQ(Party(), (std::vector<int32_t>{5, 2, 1}));
}

TEST_F(CollectionPlayTest, HiddenLayersTakeNoTaps) {
  Roster();
  LoadCollection();
  // Hidden: nothing of the screen answers, the menu below does.
  for (const char* name : {"Button_OpenSetting", "Button_CloseCollection", "Card_5", "Button_Wood",
                           "Button_Recommend", "Dropdown_Order"})
    EXPECT_FALSE(Reachable(name)) << name;
  ShowCollection();
  EXPECT_TRUE(Reachable("Button_OpenSetting"));
  EXPECT_TRUE(Reachable("Card_5"));
  // The closed panels stay out of reach; the open one covers the grid.
  EXPECT_FALSE(Reachable("Button_Wood"));
  EXPECT_FALSE(Reachable("Button_Recommend"));
  Press("Button_OpenSetting");
  Settle();
  EXPECT_TRUE(Reachable("Button_Wood"));
  EXPECT_FALSE(Reachable("Button_OpenMemberList"));
  // A tap on the panel itself keeps it open; one beside it closes it.
  Tap(Script()->transform_Setting->gameObject());
  Settle();
  EXPECT_TRUE(Script()->canvas_Setting->enabled);
  TapScreen({270, 8});
  Settle();
  EXPECT_FALSE(Script()->canvas_Setting->enabled);
  EXPECT_FALSE(Reachable("Button_Wood"));
}

TEST_F(CollectionPlayTest, TheGridScrollsByDragFlingAndWheel) {
  Roster();
  LoadCollection();
  ShowCollection();
  Script()->FilterAllElement_OnClick();  // all 100 cards: 50 rows
  BattleStatus::RemoveAllAlly();
  engine::ScrollRect* scroll = Find("ScrollView_Collection")->GetComponent<engine::ScrollRect>();
  engine::RectTransform* content = Script()->rect_transform_Collection;
  const float top = content->anchoredPosition().y;
  // A drag upwards over a card moves the content with the finger and presses no card.
  engine::Vec2 p;
  Press("Button_OpenSetting");
  Settle();
  Press("Button_Collected");  // collected only again
  TapOutsidePanels();
  const std::vector<int32_t> party = Party();
  const std::string first = "Card_" + std::to_string(ShownIds().at(1));
  ASSERT_TRUE(Reachable(first));
  ASSERT_TRUE(engine::UISystem::ScreenCenterOf(Find(first)->transform(), p));
  engine::EventSystem::PointerDown(0, p);
  Frames(1);
  for (int k = 1; k <= 10; ++k) {
    engine::EventSystem::PointerMove(0, p - engine::Vec2{0, 15.f * k});
    Frames(1);
  }
  engine::EventSystem::PointerUp(0, p - engine::Vec2{0, 150});
  const float scale = engine::UISystem::CanvasScaleOf(*content);
  const float released = content->anchoredPosition().y;
  EXPECT_NEAR(released - top, 150 / scale, 1);
  EXPECT_EQ(Party(), party);
  // The fling goes on after the finger is lifted, slowing down to a stop.
  Frames(1);
  const float after1 = content->anchoredPosition().y;
  Frames(1);
  const float after2 = content->anchoredPosition().y;
  EXPECT_GT(after1 - released, 0);
  EXPECT_GT(after2 - after1, 0);
  EXPECT_LT(after2 - after1, after1 - released);
  Frames(300);
  EXPECT_EQ(scroll->velocity(), (engine::Vec2{0, 0}));
  const float rest = content->anchoredPosition().y;
  EXPECT_GT(rest, after2);
  // A finger that stops before it lifts does not fling.
  engine::EventSystem::PointerDown(0, {270, 500});
  Frames(1);
  for (int k = 1; k <= 5; ++k) {
    engine::EventSystem::PointerMove(0, engine::Vec2{270, 500 - 20.f * k});
    Frames(1);
  }
  Frames(10);
  engine::EventSystem::PointerUp(0, {270, 400});
  Frames(1);
  const float held = content->anchoredPosition().y;
  Frames(10);
  EXPECT_NEAR(content->anchoredPosition().y, held, 0.5f);
  // The wheel: one notch towards the user shows what is below.
  engine::EventSystem::Wheel({270, 500}, {0, -1});
  EXPECT_NEAR(content->anchoredPosition().y, held + scroll->scrollSensitivity, 0.5f);
  // Culling the cards outside the mask (and the hidden ones) leaves less to draw and the
  // picture as it was.
  const auto dir = std::filesystem::path(JEWELKIN_BINARY_DIR);
  ASSERT_TRUE(engine::UISystem::Screenshot(dir / "collection-culled.png"));
  const size_t culled = engine::UISystem::drawList().quadCount();
  scroll->cullContent = false;
  ASSERT_TRUE(engine::UISystem::Screenshot(dir / "collection-unculled.png"));
  EXPECT_LT(culled, engine::UISystem::drawList().quadCount());
  const auto bytes = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(dir / "collection-culled.png"), bytes(dir / "collection-unculled.png"));
}

// The banner of a battle met rises through the band the member list leaves free: on every frame
// of its rise while the list shows (the fader lifting or gone), its ink crosses none of the list's
// titles, cards and buttons nor the header band, stays on the screen and keeps the house minimum,
// in both orientations and from 9:21 to 21:9, with a member in the party and without; it rises and
// is gone after its time.
TEST_F(CollectionPlayTest, TheEncounterBannerRisesClearOfTheMemberListsTitlesCardsAndButtons) {
  Roster();
  LoadCollection();
  // Where a rectangle of the object's own units lands on the screen (pixels, y down).
  auto on_screen = [](const engine::RectTransform& t, engine::Rect r) {
    engine::Mat4 m;
    EXPECT_TRUE(engine::UISystem::LocalToScreen(t, m));
    const engine::Vec3 a = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    const engine::Vec3 b = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y)};
  };
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  const std::string text = "** The Monsters Surprised You! **";
  struct Case {
    int width, height;
    bool member;
  };
  for (const Case c :
       {Case{540, 960, false}, Case{960, 540, false}, Case{432, 960, true}, Case{1000, 450, false},
        Case{540, 1260, true}, Case{1260, 540, true}, Case{540, 960, true}, Case{960, 540, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.member ? ", one member" : ", no member"));
    engine::App::SetScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    SceneController::UpdateAspectRatio();
    BattleStatus::RemoveAllAlly();
    if (c.member) BattleStatus::AddAlly(GameStatus::monsters()[23]);
    Opponents({{10, 3}, {11, 3}, {12, 3}});
    BattleStatus::ShowCollectionWindow();
    Collection::ShowEncounterBanner(text);
    engine::Text* banner = nullptr;
    std::vector<engine::Text*> texts;
    effect->GetComponentsInChildren(texts, false);
    for (engine::Text* t : texts)
      if (t->text() == text) banner = t;
    ASSERT_NE(banner, nullptr);
    const engine::Ref<engine::Text> held(banner);
    std::vector<std::string> keep_clear = {"Text_Members",           "Text_Opponents",
                                           "Button_CloseMemberList", "Button_Recommend",
                                           "Button_StartBattle",     "Text_StartBattleHint"};
    for (int i = 1; i <= 3; ++i) {
      keep_clear.push_back("EnemyPanel_" + std::to_string(i));
      keep_clear.push_back("Panel_EmptySlot" + std::to_string(i));
      keep_clear.push_back("Button_Remove" + std::to_string(i));
    }
    for (const auto& m : BattleStatus::allies) keep_clear.push_back(m->battle_panel_name());
    const auto* fader_image = fader->GetComponent<engine::Image>();
    int checked = 0;
    std::set<std::string> crossed;  // what the ink crossed, with the first frame it did
    auto cross = [&crossed](const std::string& what, int frame) {
      for (const std::string& c : crossed)
        if (c.rfind(what + " (", 0) == 0) return;
      crossed.insert(what + " (from frame " + std::to_string(frame) + ")");
    };
    float first_foot = 0, last_foot = 0;  // the ink's lower edge, screen y down
    const engine::Vec2 screen{static_cast<float>(c.width), static_cast<float>(c.height)};
    for (int frame = 0; held && frame < static_cast<int>(4 / kDt); ++frame) {
      Frames(1);
      // What the player sees: the list open and the fader (over the banner) lifting.
      if (!held || !Script()->canvas_MemberList->enabled || fader_image->color.a >= 1) continue;
      engine::Rect ink{};
      bool any = false;
      for (const engine::TextQuad& q : banner->quads()) {
        if (!q.texture) continue;
        const engine::Rect r = on_screen(
            banner->transform(), {q.v[0].x, q.v[0].y, q.v[2].x - q.v[0].x, q.v[2].y - q.v[0].y});
        if (!any) ink = r;
        const float x0 = std::min(ink.xMin(), r.xMin()), y0 = std::min(ink.yMin(), r.yMin());
        ink = {x0, y0, std::max(ink.xMax(), r.xMax()) - x0, std::max(ink.yMax(), r.yMax()) - y0};
        any = true;
      }
      ASSERT_TRUE(any);
      if (checked++ == 0) first_foot = ink.yMax();
      // A frame's placing, once the banner has been placed, allocates nothing.
      if (checked == 30 && AllocationCount::counting()) {
        auto* placing = banner->gameObject()->GetComponent<FloatingBanner>();
        ASSERT_NE(placing, nullptr);
        const AllocationCount count;
        placing->Place();
        EXPECT_EQ(count.since(), 0) << "placing the banner allocates";
      }
      if (checked == 60 && !c.member && (c.width == 540 || c.width == 960))
        Screenshot(c.width == 540 ? "encounter-banner" : "encounter-banner-landscape");
      last_foot = ink.yMax();
      const engine::RectTransform& list = Script()->canvas_MemberList->transform();
      const engine::Rect whole = list.rect();
      const engine::Rect header =
          on_screen(list, {whole.xMin(), whole.yMax() - Collection::HEADER_HEIGHT, whole.width,
                           Collection::HEADER_HEIGHT});
      if (overlap(ink, header)) cross("the header band", frame);
      if (ink.xMin() < 0 || ink.yMin() < 0 || ink.xMax() > screen.x || ink.yMax() > screen.y)
        cross("the screen's edge", frame);
      for (const std::string& name : keep_clear) {
        engine::GameObject* o = Find(name);
        if (o && o->activeInHierarchy() &&
            overlap(ink, on_screen(o->transform(), o->transform().rect())))
          cross(name, frame);
      }
      EXPECT_GE(static_cast<float>(banner->fontSize) * banner->transform().localScale().y,
                engine::Text::kHouseMinimum - 0.01f);
    }
    EXPECT_GT(checked, 60);
    EXPECT_TRUE(crossed.empty()) << ::testing::PrintToString(crossed);
    EXPECT_FALSE(held) << "the banner stayed";
    // It rises where the band has room above its ink, and never sinks; with a member's Remove
    // button under the cards the landscape band is little taller than the ink.
    EXPECT_LE(last_foot, first_foot) << "the banner sank";
    if (!c.member) {
      EXPECT_LT(last_foot, first_foot - 10) << "the banner did not rise";
    }
    for (const auto& m : BattleStatus::enemies) m->Dispose();
    BattleStatus::enemies.clear();
    Script()->Fade(false);
    Settle();
  }
}

// A turn of the screen lays the grid out anew for its columns; the card a new jewel's dialog
// shows stays in the dialog, drawn, and comes back to the grid once the collection is shown.
TEST_F(CollectionPlayTest, ATurnWithAJewelsDialogOpenLeavesItsCardInTheDialog) {
  Roster();
  LoadCollection();
  engine::RectTransform* card = GameStatus::monsters()[2]->card().rect_transform.get();
  ASSERT_NE(card, nullptr);
  GameStatus::GetJewel(2);
  WaitDialog();
  ASSERT_TRUE(DialogOpen());
  ASSERT_EQ(card->parent(), DialogManager::rect_transform_MessageBox.get());
  const float shown = card->localScale().x;
  EXPECT_GT(shown, 0.f);
  for (const engine::Vec2 size : {engine::Vec2{960, 540}, engine::Vec2{540, 960}}) {
    engine::App::SetScreenSize(size);
    SceneController::UpdateAspectRatio();
    Seconds(0.5f);
    EXPECT_EQ(card->parent(), DialogManager::rect_transform_MessageBox.get()) << size.x;
    EXPECT_GT(card->localScale().x, 0.f) << size.x;
  }
  SettleDialogs();
  ShowCollection();
  EXPECT_EQ(card->parent(), Script()->rect_transform_Collection);
  EXPECT_EQ(card->localScale().x, 1.f);
}

}  // namespace
}  // namespace jewelkin
