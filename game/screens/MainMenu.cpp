/*
 * Runs the hub screen: it updates the player's record on arrival, then guides the player to a
 * button that opens another screen. Awake sets the landscape places and Update follows them. Start
 * books the daily bonus, saves and creates the quests before the tutorial and the hints read the
 * result. The tutorial is a table from the stored flag to dialogs, a flash and disabled buttons.
 * Screen changes go through ChangeTo, which refuses a scene that is not packaged. The bonus, the
 * tutorial and the hints share GameStatus::user_status and need it to exist.
 */
#include "game/screens/MainMenu.h"

#include <algorithm>

#include "engine/core/Bind.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Element.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/OptionsPanel.h"
#include "game/state/DateTimeManager.h"
#include "game/state/GameStatus.h"
#include "game/state/NumberFormat.h"
#include "game/state/QuestData.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// Five scene objects are bound twice, once as the Button that can be disabled and once as the
// Image that flashes. Button_ToBoxRoom is bound only as an image, so the box room can flash but
// cannot be disabled here.
const auto kRegistration =
    engine::ScriptClass<MainMenu>("MainMenu")
        .Reference("Button_ToCollection", &MainMenu::button_ToCollection)
        .Reference("Button_ToSkill", &MainMenu::button_ToSkill)
        .Reference("Button_ToAdventure", &MainMenu::button_ToAdventure)
        .Reference("Button_ToQuest", &MainMenu::button_ToQuest)
        .Reference("Button_ToBossRush", &MainMenu::button_ToBossRush)
        .Reference("Button_ToBoxRoom", &MainMenu::image_ToBoxRoom)
        .Reference("Button_ToCollection", &MainMenu::image_ToCollection)
        .Reference("Button_ToSkill", &MainMenu::image_ToSkill)
        .Reference("Button_ToAdventure", &MainMenu::image_ToAdventure)
        .Reference("Button_ToQuest", &MainMenu::image_ToQuest)
        .Reference("Button_ToBossRush", &MainMenu::image_ToBossRush)
        .Reference("Image_MainMenuBackground", &MainMenu::rect_transform_MainMenuBackground)
        .Reference("Panel_MenuTitle", &MainMenu::rect_transform_MenuTitle)
        .Reference("Button_ToLogin", &MainMenu::rect_transform_ToLogin)
        .Reference("Button_Options", &MainMenu::rect_transform_Options)
        .Handler("ToCollection_OnClick", &MainMenu::ToCollection_OnClick)
        .Handler("ToBoxRoom_OnClick", &MainMenu::ToBoxRoom_OnClick)
        .Handler("ToSkill_OnClick", &MainMenu::ToSkill_OnClick)
        .Handler("ToAdventure_OnClick", &MainMenu::ToAdventure_OnClick)
        .Handler("ToQuest_OnClick", &MainMenu::ToQuest_OnClick)
        .Handler("ToBossRush_OnClick", &MainMenu::ToBossRush_OnClick)
        .Handler("ToLogin_OnClick", &MainMenu::ToLogin_OnClick)
        .Handler("Options_OnClick", &MainMenu::Options_OnClick)
        .Handler("BossRush", &MainMenu::BossRush);

constexpr const char* kTutorialTitle = "Tutorial\nチュートリアル";

}  // namespace

// Has no side effects: the caller applies the step. Steps 0 to 4 store their own number again, so
// they repeat on every arrival until something else moves the flag. Steps 5 and 7 store the next
// number, so their dialogs come once.
MainMenu::TutorialStep MainMenu::TutorialStepOf(int32_t tutorial_flag) {
  switch (tutorial_flag) {
    case 0:
      return {
          {"Probably, there are\nsome useful jewels in\nmyriad of jewels left by Master.\n"
           "Let's search!\n\n師匠が残した大量のジュエルの中には\n役立つものもあるかもしれない。\n"
           "探してみよう！",
           "To proceed to the next step,\nget three or more\nkinds of jewels.\n\n"
           "ジュエルを3種類以上手に入れると\n次のステップに進みます"},
          kBoxRoom,
          {kCollection, kSkill, kAdventure, kQuest, kBossRush},
          0};
    case 1:
      // Adventure is disabled here but comes back within the same visit: ToCollection_OnClick
      // enables it when the flag is 1.
      return {{"Let's check the collected jewels!\n\n集めたジュエルを確認しよう！"},
              kCollection,
              {kSkill, kAdventure, kQuest, kBossRush},
              1};
    case 2:
      return {{"Let's go on an adventure!\n\n冒険に旅立とう！"},
              kAdventure,
              {kSkill, kQuest, kBossRush},
              2};
    case 3:
      return {
          {"Let's raise your skill rank\nby paying XP.\n\nXPを消費して\nスキルランクを上げよう！"},
          kSkill,
          {kQuest, kBossRush},
          3};
    case 4:
      return {{"Let's cooperate\nwith other adventurers!\n\n他の冒険者と協力しよう！"},
              kQuest,
              {kBossRush},
              4};
    case 5:
      return {{"Tutorial is over.\nEnjoy "
               "freely!\n\nチュートリアルは終了です。\n自由にお楽しみ下さい！"},
              -1,
              {kBossRush},
              6};
    case 6:
      // The quiet state after the tutorial: no dialog and no flash, but the boss rush stays
      // disabled until the flag reaches 7.
      return {{}, -1, {kBossRush}, 6};
    case 7:
      return {{"Boss rush mode was added!\n\nボスラッシュモードが\n追加されました！",
               "In boss rush mode,\nyour monsters doesn't grow up.\n\nボスラッシュモードでは\n"
               "あなたのモンスターは成長しません"},
              kBossRush,
              {},
              8};
    default:
      // An empty step: nothing is shown or disabled, and the -1 defaults leave the flag as it is.
      // Flag 8, stored by step 7, ends up here.
      return {};
  }
}

engine::Image* MainMenu::image_of(int which) const {
  const std::array<engine::Image*, kMenuButtons> images = {image_ToBoxRoom, image_ToCollection,
                                                           image_ToSkill,   image_ToAdventure,
                                                           image_ToQuest,   image_ToBossRush};
  // Numbers outside the enum, such as the -1 of a step without a flash, give null instead of
  // reading past the array.
  return which >= 0 && which < kMenuButtons ? images[static_cast<size_t>(which)] : nullptr;
}

engine::Button* MainMenu::button_of(int which) const {
  // The null in the first slot stands for the box room and keeps the other entries at their
  // MenuButton index.
  const std::array<engine::Button*, kMenuButtons> buttons = {nullptr,        button_ToCollection,
                                                             button_ToSkill, button_ToAdventure,
                                                             button_ToQuest, button_ToBossRush};
  return which >= 0 && which < kMenuButtons ? buttons[static_cast<size_t>(which)] : nullptr;
}

void MainMenu::Awake() {
  // Landscape: the six buttons in three columns of two rows under the header, left of the icon
  // ad's corner, and the title and options buttons under them.
  layout_.Cover(rect_transform_MainMenuBackground);
  layout_.Add(rect_transform_MenuTitle, {{-720, 420}, {400, 150}});
  // Indexed by MenuButton, so the order must match the enum: kAdventure is 3 and gets {-515,
  // -226}, directly below the box room. Columns are 490 apart for a width of 470, and rows 336
  // apart for a height of 320.
  const std::array<engine::Vec2, kMenuButtons> places = {
      engine::Vec2{-515, 110}, {-25, 110}, {465, 110}, {-515, -226}, {-25, -226}, {465, -226}};
  for (int i = 0; i < kMenuButtons; ++i)
    layout_.Add(&image_of(i)->transform(), {places[static_cast<size_t>(i)], {470, 320}});
  layout_.Add(rect_transform_ToLogin, {{-25, -462}, {600, 130}});
  layout_.Add(rect_transform_Options, {{415, -462}, {240, 130}});
}

// Leaving the screen (its scene unloaded) ends its flashes and steps with it, whichever way
// the player left.
void MainMenu::OnDisable() {
  // The manager is created in Start, so it is still null if the screen is disabled before that.
  if (animation_manager) animation_manager->StopAllAnimations();
}

void MainMenu::Update() {
  layout_.Follow();
}

void MainMenu::Start() {
  // Created before the check for a running game, because ChangeTo uses the manager without a null
  // check and the buttons still work when Start returns early.
  animation_manager = std::make_unique<AnimationManager>();
  SceneController::ShowAdIcon();
  if (!GameStatus::user_status) {
    engine::Log::Error("MainMenu: no game is running; the menu stays as it is");
    return;
  }
  // The bonus comes before Save so that the XP and the date that blocks a second bonus are stored
  // together.
  DailyBonus();
  GameStatus::UpdateUserStatus();
  GameStatus::user_status->Save();
  GameStatus::CreateQuests();
  // Remembered so that the second save happens only if Tutorial moved the flag, for example from 0
  // to 1 or from 5 to 6.
  const int32_t flag = GameStatus::user_status->tutorial_flag();
  Tutorial();
  // A step the menu itself moves on is kept too, not only until the next save.
  if (GameStatus::user_status->tutorial_flag() != flag) GameStatus::user_status->Save();
  Hints();
}

void MainMenu::DailyBonus() {
  UserStatus& record = *GameStatus::user_status;
  std::vector<int32_t>& last_date = record.last_date();
  // A shorter list is padded with zeros so that slot 3, the day of the last bonus, exists. A zero
  // there counts as a bonus not yet given.
  if (last_date.size() < 4) last_date.resize(4, 0);
  const int32_t today = DateTimeManager::TodayToInt();
  // The test is "not earlier than today", so a device clock set back to a past day brings no
  // second bonus.
  if (last_date[3] >= today) return;
  SceneController::Light();
  const uint64_t bonus = GameStatus::TotalAssets();
  DialogManager::OpenDialog(ResourceManager::sprite_Gold, "",
                            "★Daily bonus★\nデイリーボーナス\n\n" + FormatNumber(bonus) + " XP");
  std::vector<uint64_t>& xp = record.experience_point();
  // Slots 0 to 4 hold the XP of the single elements, as Hints reads them, and slot 5 holds the
  // common pool that takes the bonus.
  if (xp.size() < 6) xp.resize(6, 0);
  // The pool keeps its cap, as every other gain of XP does.
  xp[5] = std::min(xp[5] + bonus, UserStatus::kMaxExperiencePoint);
  last_date[3] = today;
  record.set_days_count(record.days_count() + 1);
  GameStatus::GetGoldKey();
}

void MainMenu::Tutorial() {
  UserStatus& record = *GameStatus::user_status;
  if (record.tutorial_flag() == 0) {
    const auto& monsters = GameStatus::monsters();
    // Counts the entries that exist and have a level above 0. Three of them make kinds > 2 true,
    // and the step looked up below is then already step 1, in the same visit.
    const auto kinds = std::count_if(monsters.begin(), monsters.end(),
                                     [](const auto& m) { return m && m->level() > 0; });
    if (kinds > 2) record.set_tutorial_flag(1);
  }
  const TutorialStep step = TutorialStepOf(record.tutorial_flag());
  for (const std::string& message : step.dialogs)
    DialogManager::OpenDialog(ResourceManager::sprite_Information, kTutorialTitle, message);
  if (step.flash >= 0) Flash(step.flash);
  for (int which : step.disabled) SetInteractable(which, false);
  if (step.flag_afterwards >= 0) record.set_tutorial_flag(step.flag_afterwards);
}

void MainMenu::Hints() {
  const UserStatus& record = *GameStatus::user_status;
  // Tutorial has already run and turned a 5 into a 6, so the hints start in the same visit as the
  // closing message. Below 5 they would compete with the flash of the tutorial step.
  if (record.tutorial_flag() < 5) return;
  const auto& xp = record.experience_point();
  const auto pool = static_cast<int64_t>(xp.size() > 5 ? xp[5] : 0);
  for (size_t e = 0; e < 5; ++e) {
    // Read as signed numbers, as the header reads them: the top rank always passes.
    const auto next = static_cast<int64_t>(GameStatus::XPForNextRank(static_cast<Element>(e)));
    const auto own = static_cast<int64_t>(e < xp.size() ? xp[e] : 0);
    // Flashes if the pool covers what one element still lacks. With 1000 needed, 750 owned and 300
    // in the pool, 300 >= 250 holds. The first match ends the loop, so the skill button gets one
    // flash animation and not one per element.
    if (pool >= next - own) {
      Flash(kSkill);
      break;
    }
  }
  // One existing quest that is not cleared is enough, and empty entries are skipped.
  for (const auto& quest : GameStatus::quest_data)
    if (quest && !quest->cleared) {
      Flash(kQuest);
      break;
    }
}

void MainMenu::SetInteractable(int which, bool interactable) {
  engine::Button* button = button_of(which);
  // The box room has no button pointer, so a call for it ends here without effect.
  if (!button) return;
  button->interactable = interactable;
  // The button's own picture and label fade with it, so an unusable button reads as one.
  for (size_t i = 0; i < button->transform().childCount(); ++i)
    if (auto* graphic =
            button->transform().GetChild(i)->gameObject()->GetComponent<engine::Graphic>())
      graphic->color.a = interactable ? 1.f : DISABLED_ALPHA;
}

void MainMenu::Flash(int which) {
  // Without an image, as for -1, nothing starts. The flash ends through StopAllAnimations, which
  // the screen changes, the collection button and OnDisable call.
  if (engine::Image* image = image_of(which))
    animation_manager->PaletteAnimation(image, AnimationPattern::colors_FeebleFlash, FLASH_SECONDS,
                                        -1);
}

bool MainMenu::ChangeTo(const char* scene_name, bool stop_animations, bool hide_ad_icon) {
  // Checked before anything is touched, so a refused change leaves the flashes and the ad icon as
  // they were.
  if (!engine::Assets::Exists(std::string("Scenes/") + scene_name, ".json")) {
    engine::Log::Error(std::string("MainMenu: the screen \"") + scene_name +
                       "\" is not packaged; the menu stays");
    return false;
  }
  if (stop_animations) animation_manager->StopAllAnimations();
  if (hide_ad_icon) SceneController::HideAdIcon();
  SceneController::ChangeScene(scene_name, SceneName::MainMenu);
  return true;
}

void MainMenu::ToBoxRoom_OnClick() {
  // The ad icon stays for the box room and the skill screen, while the other targets of ChangeTo
  // hide it.
  ChangeTo(SceneName::BoxRoom, true, false);
}

void MainMenu::ToSkill_OnClick() {
  ChangeTo(SceneName::Skill, true, false);
}

void MainMenu::ToAdventure_OnClick() {
  ChangeTo(SceneName::Adventure, true, true);
}

void MainMenu::ToQuest_OnClick() {
  ChangeTo(SceneName::Quest, true, true);
}

void MainMenu::Options_OnClick() {
  OptionsPanel::Open();
}

void MainMenu::ToLogin_OnClick() {
  ChangeTo(SceneName::Login, true, true);
}

void MainMenu::ToBossRush_OnClick() {
  if (question_pending_) return;
  // Set before the dialog is requested and cleared by both answers, so repeated presses cannot
  // stack several questions.
  question_pending_ = true;
  DialogManager::OpenDialogOKCancel(
      ResourceManager::sprite_Warlock, "Boss Rush!",
      "Will you try the Boss Rush?\n\nボスラッシュにチャレンジ？",
      engine::Bind(this, &MainMenu::BossRush),
      engine::Bind(this, [](MainMenu& menu) { menu.question_pending_ = false; }));
}

void MainMenu::BossRush() {
  // Cleared before ChangeTo, because the menu stays if the scene is not packaged and the button
  // would otherwise ignore every later press.
  question_pending_ = false;
  ChangeTo(SceneName::BossRush, false, true);
}

void MainMenu::ToCollection_OnClick() {
  if (GameStatus::user_status && GameStatus::user_status->tutorial_flag() == 1) {
    // Stops the collection button's flash first; in the other order the new flash would be stopped
    // too. Pressing again restarts the adventure flash instead of adding a second one. The flag
    // stays 1, so the next arrival shows the step again.
    animation_manager->StopAllAnimations();
    Flash(kAdventure);
    SetInteractable(kAdventure, true);
  }
  BattleStatus::ShowCollectionWindow();
}

}  // namespace jewelkin
