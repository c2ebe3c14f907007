/*
 * Runs the quest board: it offers up to three friends' quests, counts down to the next whole hour
 * and starts the battle of the one picked. Start stores the record, has GameStatus make the
 * quests, fills the slots and launches CountDown, which makes and shows them anew once the hour
 * has passed. A press goes through Choose, which sets GameStatus::current_quest, to SetupQuest,
 * which fills BattleStatus from it and opens the collection window. One index, 0 to 2, means the
 * same friend in the widget arrays, quest_data and the record's friend_level.
 */
#include "game/screens/Quest.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/presentation/EmojiText.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/WaitFor.h"
#include "game/screens/Collection.h"
#include "game/screens/QuestRules.h"
#include "game/state/GameStatus.h"
#include "game/state/QuestData.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// The scene's names count from 1 and the arrays from 0, so Button_Quest1 fills slot 0 and
// Quest1_OnClick chooses slot 0. A mixed-up index here would show one friend's quest on another's
// card.
const auto kRegistration =
    engine::ScriptClass<Quest>("Quest")
        .Reference("Panel_QuestBoard", &Quest::rect_transform_QuestBoard)
        .Reference("Image_QuestBackground", &Quest::rect_transform_QuestBackground)
        .Reference("Button_Quest1", &Quest::game_objects_Button_Quest, 0)
        .Reference("Button_Quest2", &Quest::game_objects_Button_Quest, 1)
        .Reference("Button_Quest3", &Quest::game_objects_Button_Quest, 2)
        .Reference("EmojiText_EnemiesList1", &Quest::emoji_texts_EnemiesList, 0)
        .Reference("EmojiText_EnemiesList2", &Quest::emoji_texts_EnemiesList, 1)
        .Reference("EmojiText_EnemiesList3", &Quest::emoji_texts_EnemiesList, 2)
        .Reference("Text_FriendLevel1", &Quest::texts_FriendLevel, 0)
        .Reference("Text_FriendLevel2", &Quest::texts_FriendLevel, 1)
        .Reference("Text_FriendLevel3", &Quest::texts_FriendLevel, 2)
        .Reference("Text_QuestTimer1", &Quest::texts_QuestTimer, 0)
        .Reference("Text_QuestTimer2", &Quest::texts_QuestTimer, 1)
        .Reference("Text_QuestTimer3", &Quest::texts_QuestTimer, 2)
        .Handler("Quest1_OnClick", &Quest::Quest1_OnClick)
        .Handler("Quest2_OnClick", &Quest::Quest2_OnClick)
        .Handler("Quest3_OnClick", &Quest::Quest3_OnClick)
        .Handler("Back_OnClick", &Quest::Back_OnClick);

// The tutorial step that ends by leaving this screen: Back_OnClick moves the flag from 4 to 5.
constexpr int32_t kTutorialQuest = 4;

}  // namespace

void Quest::AddLandscapePlaces() {
  layout_.Cover(rect_transform_QuestBackground);
  // Landscape, at full size: the three friends' cards side by side below the title, each with
  // the friend above its quest button, and Back beside the title.
  static const OrientationLayout::Row kLandscape[] = {
      {"", {0, -130}, {1880, 800}, 1.f},
      {"Text_Title", {0, 335}, {920, 90}, 1.f},
      {"Button_Back", {-700, 335}, {300, 86}, 1.f},
      {"Button_Back/Text_Back", {0, 0}, {300, 86}, 1.f},
  };
  layout_.AddTable(rect_transform_QuestBoard, kLandscape);
  for (size_t q = 0; q < 3; ++q) {
    const std::string n = std::to_string(q + 1);
    const std::string card = "Panel_Quest" + n + "/";
    const std::string button = card + "Button_Quest" + n + "/";
    // Paths from the board down to each part of one card. The card and the button are wanted
    // themselves too, so their trailing slash is cut off: "Panel_Quest1/" gives "Panel_Quest1".
    const std::string paths[] = {
        card.substr(0, card.size() - 1),      card + "Image_Friend" + n,
        card + "Text_FriendName" + n,         card + "Text_QuestCleared" + n,
        card + "Text_QuestTimer" + n,         button.substr(0, button.size() - 1),
        button + "Text_FriendLevel" + n,      button + "Text_Help" + n,
        button + "EmojiText_EnemiesList" + n,
    };
    // The cards' centres fall at -608, 0 and 608; at 584 wide, that leaves 24 units between
    // neighbours.
    const float x = 608 * (static_cast<float>(q) - 1);
    const OrientationLayout::Row parts[] = {
        {paths[0].c_str(), {x, -40}, {584, 640}, 1.f},
        {paths[1].c_str(), {-140, 185}, {180, 180}, 1.f},
        {paths[2].c_str(), {120, 185}, {240, 100}, 1.f},
        {paths[3].c_str(), {0, 0}, {516, 90}, 1.f},
        {paths[4].c_str(), {0, -140}, {516, 120}, 1.f},
        {paths[5].c_str(), {0, -105}, {540, 380}, 1.f},
        {paths[6].c_str(), {-160, 120}, {160, 96}, 1.f},
        {paths[7].c_str(), {80, 120}, {340, 96}, 1.f},
        {paths[8].c_str(), {0, -60}, {516, 220}, 1.f},
    };
    layout_.AddTable(rect_transform_QuestBoard, parts);
  }
}

void Quest::Update() {
  layout_.Follow();
}

void Quest::Start() {
  AddLandscapePlaces();
  // The board is only reached from a running game, with its record loaded.
  if (!GameStatus::user_status) {
    engine::Log::Error("Quest: no game is running; no quest is offered");
    // Besides hiding the buttons, the early return keeps CountDown from starting: it would reach
    // UpdateQuestList, which dereferences the record.
    for (engine::GameObject* button : game_objects_Button_Quest) button->SetActive(false);
    return;
  }
  // The board is where a quest battle comes back to: its outcome is stored here.
  GameStatus::user_status->Save();
  // The order matters: the list reads the quests made here, and CountDown subtracts from the hour
  // set below.
  GameStatus::CreateQuests();
  UpdateQuestList();
  date_time_next_hour = QuestRules::NextHour(engine::Clock::Now());
  // Each tick changes a digit or two: the glyphs of every digit are made with the first layout.
  for (engine::Text* timer : texts_QuestTimer) timer->KeepReady(QuestRules::kCountdownCharacters);
  StartRoutine(CountDown());
}

// Needs a loaded record. A slot without a quest, or with a cleared one, only loses its button; its
// texts keep what they last held.
void Quest::UpdateQuestList() {
  const UserStatus& record = *GameStatus::user_status;
  for (size_t i = 0; i < 3; ++i) {
    const std::shared_ptr<QuestData>& quest = GameStatus::quest_data[i];
    if (!quest || quest->cleared) {
      game_objects_Button_Quest[i]->SetActive(false);
      continue;
    }
    // Shown again explicitly, as the slot may have been hidden for a cleared quest until the hour
    // passed.
    game_objects_Button_Quest[i]->SetActive(true);
    texts_FriendLevel[i]->set_text("Rank:\n" + std::to_string(record.friend_level()[i]));
    std::string list = "Target List / 標的リスト:\n";
    for (const std::shared_ptr<Monster>& enemy : quest->enemies) {
      if (!enemy) continue;
      list += enemy->emoji_element() + "★" + std::to_string(enemy->rarity()) + ":" +
              enemy->e_name_short() + " / " + enemy->j_name_short() + "\n";
    }
    emoji_texts_EnemiesList[i]->set_text(list);
  }
}

// Measures against the clock at each tick rather than counting ticks, so a late tick does not make
// the countdown drift. At 14:20:05 with 15:00 ahead, the span is 2,395,000 ms and the timers read
// 39:55.
engine::Routine Quest::CountDown() {
  for (;;) {
    const engine::LocalDateTime now = engine::Clock::Now();
    time_span_to_next_hour = date_time_next_hour.ToMillis() - now.ToMillis();
    // Exactly zero still counts as waiting; the new quests come at the first tick past the hour.
    // The next hour is taken from the present time, so several hours missed lead to one renewal,
    // not one for each.
    if (time_span_to_next_hour < 0) {
      date_time_next_hour = QuestRules::NextHour(now);
      GameStatus::CreateQuests();
      UpdateQuestList();
    }
    const std::string_view text = QuestRules::WriteTimerText(time_span_to_next_hour, timer_text_);
    for (engine::Text* timer : texts_QuestTimer) timer->set_text(text);
    // Hands control back to the game between ticks; without it the endless loop would never let
    // go.
    co_await WaitFor::a_second;
  }
}

void Quest::Quest1_OnClick() {
  Choose(0);
}
void Quest::Quest2_OnClick() {
  Choose(1);
}
void Quest::Quest3_OnClick() {
  Choose(2);
}

void Quest::Choose(size_t slot) {
  const std::shared_ptr<QuestData>& quest = GameStatus::quest_data[slot];
  // A cleared slot's button is hidden; a press that still arrives starts nothing.
  if (!quest || quest->cleared) return;
  // Set before SetupQuest, which takes its quest from there and not from an argument.
  GameStatus::current_quest = quest;
  SetupQuest();
}

void Quest::SetupQuest() {
  const std::shared_ptr<QuestData> quest = GameStatus::current_quest;
  if (!quest) return;
  // Both sides are emptied before they are filled, or monsters of an earlier battle would join
  // this one. Null entries of the quest are left out, so the battle lists get none from it.
  BattleStatus::enemies.clear();
  for (const std::shared_ptr<Monster>& enemy : quest->enemies)
    if (enemy) BattleStatus::enemies.push_back(enemy);
  BattleStatus::RemoveAllAlly();
  for (const std::shared_ptr<Monster>& ally : quest->allies)
    if (ally) BattleStatus::allies.push_back(ally);
  // Comes after both lists are filled, so that the quest's monsters are in place when the battle
  // data is reset.
  BattleStatus::ResetAllMonstersBattleData();
  BattleStatus::ShowCollectionWindow();
  Collection::ShowEncounterBanner("** You Surprised The Monsters! **");
}

// Works without a record too, as the screen can still be left after Start has given up. The flag
// moves only from its one matching step, so later visits do not change it, and it is saved before
// the scene changes.
void Quest::Back_OnClick() {
  UserStatus* record = GameStatus::user_status.get();
  if (record && record->tutorial_flag() == kTutorialQuest) {
    record->set_tutorial_flag(kTutorialQuest + 1);
    record->Save();
  }
  SceneController::ChangeScene(SceneName::MainMenu, SceneName::Quest);
}

}  // namespace jewelkin
