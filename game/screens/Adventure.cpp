/*
 * Plays the map scene as a chain of timed picture steps. A route button locks input and starts a
 * step; when the step's animations have ended, its callback either starts the next step or reaches
 * AfterMove, which unlocks input and decides between a fight, the boss approach and a new
 * crossing. Two pictures take turns: the sub picture comes in while the main one leaves, then
 * ResetPictures puts the main one back in the middle and hides the sub one. Progress, opponents
 * and dialogs go through shared static state in GameStatus, BattleStatus and DialogManager, and a
 * finished walk leaves by changing or unloading the scene.
 */
#include "game/screens/Adventure.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/base/SceneNames.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/screens/Collection.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"

namespace jewelkin {
namespace {

// Ties the names used in the scene to fields and button handlers. Both background pictures are
// registered twice under one name, once for the transform that is moved and once for the image
// that is faded or given another sprite.
const auto kRegistration =
    engine::ScriptClass<Adventure>("Adventure")
        .Reference("Panel_Adventure", &Adventure::game_object_PanelAdventure)
        .Reference("Panel_AdventureUI", &Adventure::rect_transform_AdventureUI)
        .Reference("Image_AdventureBackground", &Adventure::rect_transform_Background)
        .Reference("Image_AdventureBackground", &Adventure::image_Background)
        .Reference("Image_AdventureBackgroundSub", &Adventure::rect_transform_BackgroundSub)
        .Reference("Image_AdventureBackgroundSub", &Adventure::image_BackgroundSub)
        .Reference("Panel_WorldInformation", &Adventure::rect_transform_WorldInformation)
        .Reference("Text_WorldInformation", &Adventure::text_WorldInformation)
        .Reference("Slider_AdventureProgress", &Adventure::slider_AdventureProgress)
        .Reference("Button_TurnLeft", &Adventure::game_object_ButtonTurnLeft)
        .Reference("Button_TurnRight", &Adventure::game_object_ButtonTurnRight)
        .Reference("Button_Straight", &Adventure::game_object_ButtonStraight)
        .Reference("Panel_AdventureBackground", &Adventure::rect_transform_BackgroundHolder)
        .Reference("Image_AdventureBackdrop", &Adventure::image_Backdrop)
        .Reference("Panel_WorldInformationArea", &Adventure::rect_transform_WorldInformationArea)
        .Reference("Panel_Progress", &Adventure::rect_transform_Progress)
        .Reference("Panel_Adventure/Button_Back", &Adventure::rect_transform_Back)
        .Handler("MoveStraight", &Adventure::MoveStraight)
        .Handler("MoveLeft", &Adventure::MoveLeft)
        .Handler("MoveRight", &Adventure::MoveRight)
        .Handler("Back_OnClick", &Adventure::Back_OnClick);

// The size the background pictures are drawn for.
constexpr float kPictureWidth = 1080;
constexpr float kPictureHeight = 1920;

// Where the panels go on a landscape screen (1920 x 1080 units), by their anchors in the scene.
constexpr Adventure::Placement kLandscape{{-770, -1090}, {-520, 250}, 0.8f, {460, 390}, {210, 110}};

constexpr const char* kSurprised = "** The Monsters Surprised You! **";

// A keyframe whose rotation is added to the angle the picture starts from, so one table serves
// both pictures although they start at different angles.
Frame Step(engine::Vec3 position, engine::Vec3 rotation) {
  Frame f;
  f.set_position(position);
  f.set_rotation(rotation);
  f.rotation_style = AnimationStyle::Relative;
  return f;
}

// Like Step, but with a relative scale: adding 0.8 takes the incoming picture from 0.2 to 1 and
// the outgoing one from 1 to 1.8, which looks like walking forward.
Frame Grow(engine::Vec3 position, engine::Vec3 scale) {
  Frame f;
  f.set_position(position);
  f.set_scale(scale);
  f.scale_style = AnimationStyle::Relative;
  return f;
}

}  // namespace

// Each table holds one keyframe that brings the sub picture from its starting place to the middle.
// Its offsets must therefore stay the exact opposite of those set in MoveStraight, Turn and Move:
// a right turn starts at x 1500 and angle -45, and the frame adds -1500 and 45 to reach 0 and 0.
Adventure::Adventure()
    : frames_MoveRight(MakeFrameTable({Step({-static_cast<float>(move_pixels), 0, 0},
                                            {0, static_cast<float>(rotation_angle), 0})})),
      frames_MoveLeft(MakeFrameTable({Step({static_cast<float>(move_pixels), 0, 0},
                                           {0, -static_cast<float>(rotation_angle), 0})})),
      frames_MoveStraight(MakeFrameTable(
          {Grow({0, -static_cast<float>(forward_pixels), 0}, {move_scale, move_scale, 0})})) {}

// ---- The scene ----

void Adventure::Start() {
  // The map is only reached from a running game, with its record loaded.
  if (!GameStatus::user_status) {
    engine::Log::Error("Adventure: no game is running; the map stays empty");
    return;
  }
  const UserStatus& record = *GameStatus::user_status;
  // All three images show the same sprite, so the exchange of main and sub picture after a step
  // cannot be seen.
  image_Background->sprite = GameStatus::BattleBackground();
  image_BackgroundSub->sprite = GameStatus::BattleBackground();
  image_Backdrop->sprite = GameStatus::BattleBackground();
  text_WorldInformation->set_text(GameStatus::WorldName());

  // The maximum first, so that the range never turns inside out on the way.
  slider_AdventureProgress->set_maxValue(static_cast<float>(GameStatus::GoalChapter(-1)));
  // The slider runs in chapters, from the world's first to its goal. The tenths added by the steps
  // move only the display; the record's chapter number is not touched.
  slider_AdventureProgress->set_minValue(static_cast<float>(GameStatus::StartingChapter()));
  slider_AdventureProgress->set_value(static_cast<float>(record.chapter_number()));

  // The world's name stays where the scene put it for a second, then takes its place.
  Frame arrive;
  // Three frames share 1.5 seconds: the two empty ones hold the text for one second and this one
  // moves it during the last half second.
  arrive.set_position({250, 435, 0});
  arrive.position_style = AnimationStyle::Absolute;
  arrive.set_scale({1, 1, 1});
  arrive.scale_style = AnimationStyle::Absolute;
  animation_manager.Animation(rect_transform_WorldInformation,
                              MakeFrameTable({Frame{}, Frame{}, arrive}), 1.5f, 1);

  // Places the panels for the current orientation before the first crossing appears.
  Update();
  // Must come before CreateRoots and the first walk, so that draws from this generator follow from
  // the chapter number until ReseedFromClock is called.
  engine::Random::InitState(record.chapter_number());
  CreateRoots();
}

void Adventure::Update() {
  const engine::Vec2 screen = transform().size();
  // The largest ratio wins, so the picture covers both directions and is never shrunk. A 1920 x
  // 1080 screen gives 1920 / 1080, about 1.78, and a 1080 x 2400 screen gives 1.25.
  const float s = std::max({1.f, screen.x / kPictureWidth, screen.y / kPictureHeight});
  rect_transform_BackgroundHolder->set_localScale({s, s, 1});

  // In landscape the header and its notice take the top middle: the world's name and the
  // progress go below them on the left, the routes to the right.
  const bool landscape = screen.x > screen.y;
  // The scale above follows every change of size, but the panels are placed only when the
  // orientation changes. A square screen counts as portrait.
  if (layout_ == (landscape ? Layout::Landscape : Layout::Portrait)) return;
  if (layout_ == Layout::Unset) {
    // The scene's own placement is the portrait one. It is read on the first pass, even on a
    // landscape screen, because the lines below overwrite it and turning back to portrait needs
    // it.
    portrait_ = {
        rect_transform_WorldInformationArea->anchoredPosition(),
        rect_transform_Progress->anchoredPosition(), rect_transform_Progress->localScale().x,
        rect_transform_AdventureUI->anchoredPosition(), rect_transform_Back->anchoredPosition()};
  }
  layout_ = landscape ? Layout::Landscape : Layout::Portrait;
  const Placement& p = landscape ? kLandscape : portrait_;
  rect_transform_WorldInformationArea->set_anchoredPosition(p.world_information);
  rect_transform_Progress->set_anchoredPosition(p.progress);
  rect_transform_Progress->set_localScale({p.progress_scale, p.progress_scale, 1});
  rect_transform_AdventureUI->set_anchoredPosition(p.routes);
  rect_transform_Back->set_anchoredPosition(p.back);
}

// Builds one crossing: draws which routes are open, shows just their buttons and gives the hint if
// there is one. It does not open the route panel; after a walk the caller does that.
void Adventure::CreateRoots() {
  dead_end = true;
  direction = Direction::None;
  const AdventureRules::Crossing crossing = AdventureRules::DrawCrossing();
  ++crossings_;
  game_object_ButtonTurnLeft->SetActive(crossing.left);
  game_object_ButtonTurnRight->SetActive(crossing.right);
  game_object_ButtonStraight->SetActive(crossing.straight);
  dead_end = false;
  direction = crossing.direction;
  // A crossing without a direction carries no hint, so neither the question mark nor the message
  // appears.
  if (direction == Direction::None) return;
  SceneController::TextEffect(2, "？", engine::Color::White(), 64, nullptr);
  GameStatus::ShowMessage(crossing.message);
}

// ---- The moves ----

void Adventure::AdvanceProgress() {
  // Called once per step: a straight move adds 0.1, while a turn adds 0.2 because Move walks a
  // second step after it.
  slider_AdventureProgress->set_value(slider_AdventureProgress->value() + PROGRESS_STEP);
}

void Adventure::CloseRoutePanel() {
  animation_manager.Animation(rect_transform_AdventureUI, AnimationPattern::frames_CloseDialog,
                              ROUTE_PANEL_SECONDS, 1);
}

// Ends a step by exchanging the pictures: the main one returns opaque to the middle, where the sub
// one has just arrived, and the sub one turns transparent, ready to fade in again. The sub
// picture's place is not reset here; whoever starts the next step sets it.
void Adventure::ResetPictures() {
  image_BackgroundSub->color = color_transparent;
  image_Background->color = engine::Color::White();
  rect_transform_Background->set_localPosition({0, 0, 0});
  rect_transform_Background->set_localScale({1, 1, 1});
  rect_transform_Background->set_localEulerAngles({0, 0, 0});
}

void Adventure::PlayStep(const FrameTable& frames, Action action) {
  // The four animations take the same time, but a fade may end a frame after the keyframes: the
  // step is over when the last of them has ended, so that no fade lands after the reset.
  auto remaining = std::make_shared<int>(4);
  // Every copy of this callback shares the one counter, so only the fourth ending runs the action.
  // A null action is allowed and simply ends the step.
  auto ended = engine::Bind(this, [remaining, action = std::move(action)](Adventure&) {
    if (--*remaining == 0 && action) action();
  });
  animation_manager.AlphaAnimation(image_BackgroundSub, 1, move_speed, ended);
  animation_manager.Animation(rect_transform_BackgroundSub, frames, move_speed, 1, ended);
  animation_manager.AlphaAnimation(image_Background, 0, move_speed, ended);
  animation_manager.Animation(rect_transform_Background, frames, move_speed, 1, ended);
}

// One straight step. The input lock taken here is released in AfterMove, so the step must end
// there.
void Adventure::MoveStraight() {
  SceneController::LockInput();
  AdvanceProgress();
  CloseRoutePanel();
  // Starts 375 above the middle at a scale of 0.2; the frame adds -375 and 0.8, ending at 0 and
  // full size.
  rect_transform_BackgroundSub->set_localPosition({0, static_cast<float>(forward_pixels), 0});
  rect_transform_BackgroundSub->set_localScale({1 - move_scale, 1 - move_scale, 0});
  PlayStep(frames_MoveStraight, engine::Bind(this, &Adventure::AfterMove));
}

// A turn is two steps under one input lock: the pictures swing sideways, then Move walks straight
// on, and only after that does AfterMove release the lock.
void Adventure::Turn(Direction turn, float from_x, float from_angle, const FrameTable& frames) {
  SceneController::LockInput();
  AdvanceProgress();
  dummy = AdventureRules::DrawTurn(turn);
  CloseRoutePanel();
  rect_transform_BackgroundSub->set_localPosition({from_x, 0, 0});
  rect_transform_BackgroundSub->set_localEulerAngles({0, from_angle, 0});
  PlayStep(frames, engine::Bind(this, [](Adventure& adventure) {
             adventure.Move(engine::Bind(&adventure, &Adventure::AfterMove));
           }));
}

void Adventure::MoveRight() {
  Turn(Direction::Right, static_cast<float>(move_pixels), -static_cast<float>(rotation_angle),
       frames_MoveRight);
}

// The mirror of MoveRight: from x -1500 and angle 45, the frame adds 1500 and -45.
void Adventure::MoveLeft() {
  Turn(Direction::Left, -static_cast<float>(move_pixels), static_cast<float>(rotation_angle),
       frames_MoveLeft);
}

// A straight step that follows another one without returning to the player. It resets the pictures
// first, since the step before left the sub one in view, and it neither locks nor unlocks input.
void Adventure::Move(Action action_after_moving) {
  AdvanceProgress();
  ResetPictures();
  rect_transform_BackgroundSub->set_localPosition({0, static_cast<float>(forward_pixels), 0});
  rect_transform_BackgroundSub->set_localScale({1 - move_scale, 1 - move_scale, 0});
  rect_transform_BackgroundSub->set_localEulerAngles({0, 0, 0});
  PlayStep(frames_MoveStraight, std::move(action_after_moving));
}

// Settles what a finished walk leads to. The encounter is drawn first, and a silver key is drawn
// only when there was none.
void Adventure::AfterMove() {
  ResetPictures();
  SceneController::UnlockInput();
  if (AdventureRules::IsEncounter(engine::Random::value())) {
    AdventureRules::ReseedFromClock();
    // Below the goal chapter an encounter is a normal fight; at the goal or beyond it is the
    // warlock.
    if (GameStatus::user_status->chapter_number() < GameStatus::GoalChapter(-1))
      Battle();
    else
      Boss();
    return;
  }
  // A found key is saved at once, so it does not depend on how the walk goes on.
  if (AdventureRules::FindsSilverKey(engine::Random::value())) {
    GameStatus::GetSilverKey();
    GameStatus::user_status->Save();
  }
  animation_manager.Animation(rect_transform_AdventureUI, AnimationPattern::frames_OpenDialog,
                              ROUTE_PANEL_SECONDS, 1);
  CreateRoots();
}

// ---- Encounters ----

void Adventure::Battle() {
  // Enemies still listed from before are disposed and removed, so the new fight holds only the
  // opponents drawn below.
  for (const auto& m : BattleStatus::enemies) m->Dispose();
  BattleStatus::enemies.clear();
  for (const AdventureRules::Opponent& o : AdventureRules::DrawOpponents())
    BattleStatus::enemies.push_back(std::make_shared<Monster>(o.id, o.level, Camp::Enemy));
  // The party is chosen on the collection screen, an overlay loaded at login. Without it the
  // player would be left on an empty screen: stay on the map instead.
  if (!BattleStatus::collection) {
    engine::Log::Error("Adventure: the collection screen is not open; the encounter is skipped");
    for (const auto& m : BattleStatus::enemies) m->Dispose();
    BattleStatus::enemies.clear();
    // The walk closed the route panel and AfterMove has already unlocked input, so opening the
    // panel with a new crossing is enough to let the player go on.
    animation_manager.Animation(rect_transform_AdventureUI, AnimationPattern::frames_OpenDialog,
                                ROUTE_PANEL_SECONDS, 1);
    CreateRoots();
    return;
  }
  BattleStatus::ShowCollectionWindow();
  Collection::ShowEncounterBanner(kSurprised);
  StartRoutine(UnloadWhenCovered());
}

engine::Routine Adventure::UnloadWhenCovered() {
  // The collection window fades in behind the fader; the map goes once the fader covers it (or
  // after a second, should that fade have been cut short), so it never vanishes in plain view.
  float waited = 0;
  // Ends at once when there is no fader or it is already opaque; otherwise it checks once per
  // frame and adds up the frame times until one second has passed.
  while (waited < 1 && SceneController::image_Fader && SceneController::image_Fader->color.a < 1) {
    co_await engine::NextFrame{};
    waited += engine::Time::deltaTime();
  }
  SceneController::UnloadScene(SceneName::Adventure);
}

void Adventure::Boss() {
  // The back button lies inside this panel: nothing on the map can be pressed on the way.
  game_object_PanelAdventure->SetActive(false);
  // Each stage passes the next as the callback of its step, so Boss to Boss3 walk the four steps
  // and Boss4 runs after the last.
  Move(engine::Bind(this, &Adventure::Boss1));
}

void Adventure::Boss1() {
  Move(engine::Bind(this, &Adventure::Boss2));
}

void Adventure::Boss2() {
  // Set while the sub picture is about to be hidden by Move's reset, so the boss's background
  // fades in over the world's during the third step.
  image_BackgroundSub->sprite = GameStatus::BossBackground(-1);
  Move(engine::Bind(this, &Adventure::Boss3));
}

void Adventure::Boss3() {
  // The main picture must change before Move resets it to opaque; otherwise the world's picture
  // would come back in place of the boss's.
  image_Background->sprite = GameStatus::BossBackground(-1);
  Move(engine::Bind(this, &Adventure::Boss4));
}

void Adventure::Boss4() {
  DialogManager::OpenDialog(
      ResourceManager::sprite_Warlock, "Caution!",
      "The Warlock " + GameStatus::BossEName() + "\nrevealed its presence!\n\n魔王" +
          GameStatus::BossJName() + "が\nその姿を現した！",
      engine::Bind(this, [](Adventure& adventure) {
        // The scene change waits for the moment when all dialogs are closed, not just for this
        // dialog's own callback.
        DialogManager::action_AllDialogClosed = engine::Bind(&adventure, &Adventure::ToBossScene);
      }));
  // No reset follows the fourth step, so the sub picture is the visible one and is the one that
  // sways. ToBossScene stops it.
  animation_manager.Animation(rect_transform_BackgroundSub, AnimationPattern::frames_SwayVertical,
                              0.2f, -1);
}

void Adventure::ToBossScene() {
  animation_manager.StopAllAnimations();
  // Checked before leaving. By now the route panel is hidden and the pictures are the boss's, so
  // the fallback opens the map anew rather than restoring it.
  if (!engine::Assets::Exists(std::string("Scenes/") + SceneName::Boss, "")) {
    engine::Log::Error(std::string("Adventure: the scene \"") + SceneName::Boss +
                       "\" is not packaged; back to the map");
    SceneController::ChangeScene(SceneName::Adventure, SceneName::Adventure);
    return;
  }
  SceneController::ChangeScene(SceneName::Boss, SceneName::Adventure);
}

// ---- Leaving ----

void Adventure::Back_OnClick() {
  UserStatus& record = *GameStatus::user_status;
  // The bonus is paid once: moving the flag from 2 to 3 keeps later returns out of this branch.
  if (record.tutorial_flag() == 2) {
    record.set_tutorial_flag(3);
    // The list is edited as a copy and handed back through the setter. The call to at throws if
    // the record holds fewer than six entries.
    std::vector<uint64_t> xp = record.experience_point();
    xp.at(5) += 125;
    record.set_experience_point(std::move(xp));
    DialogManager::OpenDialog(ResourceManager::sprite_Information, "Tutorial\nチュートリアル",
                              "You survived from\nyour first adventure!\nYou got the bonus: 125 "
                              "XP\n\n初めての冒険から生還！\nボーナスを獲得しました: 125 XP");
    // Saved after both changes, so the flag and the bonus are stored together.
    record.Save();
  }
  // Ends the sequence that Start seeded with the chapter number, so that later draws do not
  // continue it.
  AdventureRules::ReseedFromClock();
  SceneController::ChangeScene(SceneName::MainMenu, SceneName::Adventure);
}

}  // namespace jewelkin
