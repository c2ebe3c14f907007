/*
 * Runs the treasure room: a press on a box takes its key, plays the opening and gives the jewels.
 * Open pays and counts the box, then control passes through timed callbacks: DrawRandomMonster
 * plays the light, DrawRandomMonster1 opens the treasure, DrawRandomMonster2 draws and saves the
 * jewels, and CloseTreasure1 tests for a silver key. The lower rarity limit travels along as an
 * argument, so the steps keep nothing of the box in the room. The shared state is the player's
 * record in GameStatus::user_status, and a routine shows its key counts every second.
 */
#include "game/screens/BoxRoom.h"

#include <string>

#include "engine/core/Bind.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/base/SceneNames.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/presentation/WaitFor.h"
#include "game/screens/BoxRoomRules.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// The strings must match the names in the scene and its button events, since they are the link
// between scene objects and these fields and handlers.
const auto kRegistration =
    engine::ScriptClass<BoxRoom>("BoxRoom")
        .Reference("Panel_Room", &BoxRoom::rect_transform_Room)
        .Reference("Image_BoxRoomBackground", &BoxRoom::rect_transform_BoxRoomBackground)
        .Reference("Button_SilverBox", &BoxRoom::button_SilverBox)
        .Reference("Button_GoldBox", &BoxRoom::button_GoldBox)
        .Reference("Text_KeysSilver", &BoxRoom::text_SilverKeys)
        .Reference("Text_KeysGold", &BoxRoom::text_GoldKeys)
        .Reference("Image_Treasure", &BoxRoom::rect_transform_Treasure)
        .Reference("Text_OddsBronze", &BoxRoom::text_OddsBronze)
        .Reference("Text_OddsSilver", &BoxRoom::text_OddsSilver)
        .Reference("Text_OddsGold", &BoxRoom::text_OddsGold)
        .Handler("Bronze_OnClick", &BoxRoom::Bronze_OnClick)
        .Handler("Silver_OnClick", &BoxRoom::Silver_OnClick)
        .Handler("Gold_OnClick", &BoxRoom::Gold_OnClick)
        .Handler("Back_OnClick", &BoxRoom::Back_OnClick);

// Positions in the record's key list, with the same numbers as BoxRank::Gold and BoxRank::Silver.
// The list is indexed without a range test, so it needs at least two entries.
constexpr size_t kGoldKeys = 0;
constexpr size_t kSilverKeys = 1;

}  // namespace

void BoxRoom::AddLandscapePlaces() {
  layout_.Cover(rect_transform_BoxRoomBackground);
  // The room leaves the icon ad's corner at the right free; its title goes back inside it.
  static const OrientationLayout::Row kLandscape[] = {
      {"", {-107, -123}, {1626, 786}, 1.f},
      {"Panel_Title", {0, 343}, {790, 150}, 0.f},
      {"Text_Title", {0, 343}, {920, 90}, 1.f},
      {"Panel_BronzeBox", {-405, 135}, {920, 380}, 0.8f},
      {"Panel_SilverBox", {405, 135}, {920, 380}, 0.8f},
      {"Panel_GoldBox", {-405, -205}, {920, 380}, 0.8f},
      {"Button_Back", {405, -205}, {440, 130}, 1.f},
  };
  layout_.AddTable(rect_transform_Room, kLandscape);
}

void BoxRoom::Update() {
  layout_.Follow();
}

void BoxRoom::Start() {
  AddLandscapePlaces();
  animation_manager = std::make_unique<AnimationManager>();
  text_OddsBronze->set_text(
      BoxRoomRules::OddsText(BoxRoomRules::ForRank(BoxRank::Bronze).lower_limit));
  text_OddsSilver->set_text(
      BoxRoomRules::OddsText(BoxRoomRules::ForRank(BoxRank::Silver).lower_limit));
  text_OddsGold->set_text(BoxRoomRules::OddsText(BoxRoomRules::ForRank(BoxRank::Gold).lower_limit));
  // Zero scale keeps the treasure out of sight until the opening animation plays.
  rect_transform_Treasure->set_localScale({0, 0, 0});
  // The room is only reached from a running game, with its record loaded.
  if (!GameStatus::user_status) {
    engine::Log::Error("BoxRoom: no game is running; the boxes stay shut");
    // Only the key boxes are switched off here; a press on the bronze box ends at the null test in
    // Open. Returning before the routine starts matters, because UpdateStatus1 reads the record
    // without a test.
    button_SilverBox->interactable = false;
    button_GoldBox->interactable = false;
    return;
  }
  StartRoutine(UpdateStatus());
}

engine::Routine BoxRoom::UpdateStatus() {
  for (;;) {
    UpdateStatus1();
    co_await WaitFor::a_second;
  }
}

// Needs a loaded record: Start tests for it before starting the routine, and Open before the first
// step of a box.
void BoxRoom::UpdateStatus1() {
  const std::vector<int32_t>& keys = GameStatus::user_status->keys();
  text_SilverKeys->set_text(std::to_string(keys[kSilverKeys]));
  text_GoldKeys->set_text(std::to_string(keys[kGoldKeys]));
  button_SilverBox->interactable = BoxRoomRules::CanOpen(keys[kSilverKeys]);
  button_GoldBox->interactable = BoxRoomRules::CanOpen(keys[kGoldKeys]);
}

void BoxRoom::Bronze_OnClick() {
  Open(static_cast<int32_t>(BoxRank::Bronze));
}

void BoxRoom::Silver_OnClick() {
  Open(static_cast<int32_t>(BoxRank::Silver));
}

void BoxRoom::Gold_OnClick() {
  Open(static_cast<int32_t>(BoxRank::Gold));
}

// Pays first, then starts the show. With keys {0, 1} a silver press finds one key at index 1,
// lowers it to 0, adds one to boxes()[1] and goes on; a second press then fails CanOpen. Bronze
// skips the key test and is just counted.
void BoxRoom::Open(int32_t box_rank) {
  if (!GameStatus::user_status) return;
  UserStatus& record = *GameStatus::user_status;
  const BoxRoomRules::Box& box = BoxRoomRules::ForRank(static_cast<BoxRank>(box_rank));
  if (box.rank != BoxRank::Bronze) {
    const size_t key = box.rank == BoxRank::Gold ? kGoldKeys : kSilverKeys;
    // The button is off without a key; a press that still arrives opens nothing.
    if (!BoxRoomRules::CanOpen(record.keys()[key])) {
      UpdateStatus1();
      return;
    }
    record.keys()[key] -= 1;
  }
  record.boxes()[static_cast<size_t>(box.rank)] += 1;
  DrawRandomMonster(box.lower_limit, box.light);
}

void BoxRoom::DrawRandomMonster(int32_t lower_limit, engine::Color color_Light) {
  // Shows the lowered key count at once instead of at the routine's next second.
  UpdateStatus1();
  Sound::Play(Sound::BoxOpen);
  // The light holds the input (and gives it back, even when the room has gone meanwhile); a tap
  // ends it early and the box opens at once.
  SceneController::HoldingLight(color_Light, 1.5f, engine::Bind(this, [lower_limit](BoxRoom& room) {
                                  room.DrawRandomMonster1(lower_limit);
                                }));
}

void BoxRoom::DrawRandomMonster1(int32_t lower_limit) {
  // Input stays off while the treasure opens, until its jewels are drawn.
  SceneController::LockInput();
  animation_manager->Animation(
      rect_transform_Treasure, AnimationPattern::frames_OpenDialog, 0.5f, 1,
      engine::Bind(this, [lower_limit](BoxRoom& room) { room.DrawRandomMonster2(lower_limit); }));
}

void BoxRoom::DrawRandomMonster2(int32_t lower_limit) {
  // Pairs with the LockInput in DrawRandomMonster1; without it the input lock taken there would
  // stay on.
  SceneController::UnlockInput();
  // The count is drawn before the jewels, which keeps the draw order of BoxRoomRules. A single
  // jewel gets no dialog about the number.
  const int32_t n = BoxRoomRules::DrawJewelCount();
  if (n == 10)
    DialogManager::OpenDialog(
        ResourceManager::sprite_Gold, "",
        "There were ten jewels\nin the box!!!\n\nなんとジュエルが\n10個も入っていた！！！");
  else if (n == 2)
    DialogManager::OpenDialog(ResourceManager::sprite_Gold, "",
                              "There were two jewels\nin the box!\n\nジュエルが\n2個入っていた！");
  for (int32_t i = 0; i < n; ++i) GameStatus::GetJewel(BoxRoomRules::DrawJewel(lower_limit));
  // The box has changed the record: the key, the count of boxes and the jewels.
  GameStatus::user_status->Save();
  animation_manager->Animation(rect_transform_Treasure, AnimationPattern::frames_CloseDialog, 1.f,
                               1, engine::Bind(this, &BoxRoom::CloseTreasure1));
}

void BoxRoom::CloseTreasure1() {
  // Tested after the closing animation, so the key is the last draw of a box. The record was
  // already saved with the jewels and is saved again only when a key is found.
  if (BoxRoomRules::DrawSilverKey()) {
    GameStatus::GetSilverKey();
    GameStatus::user_status->Save();
  }
  UpdateStatus1();
}

void BoxRoom::Back_OnClick() {
  SceneController::ChangeScene(SceneName::MainMenu, SceneName::BoxRoom);
}

}  // namespace jewelkin
