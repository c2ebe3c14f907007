/*
 * Plays the adventure map by taps and frames and checks it against forecasts worked out from
 * AdventureRules alone. A forecast seeds the shared random generator with the chapter number and
 * repeats the draws in the map's order, so the real walk must show the same crossings, keys and
 * ending. The generator, GameStatus and the scene and dialog state are shared, so a forecast has
 * to be finished before the map opens, and dialogs are closed between steps. Later tests cover
 * input locking, saving, encounters, the way back, the layout in both orientations and the
 * approach to the boss at the goal chapter 16.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/monsters/Monster.h"
#include "game/state/CompressionManager.h"
#include "tests/game/screens/AdventurePlayFixture.h"

namespace jewelkin {
namespace {

using testing::AdventurePlayFixture;
using Direction = AdventureRules::Direction;

class AdventurePlayTest : public AdventurePlayFixture {
 protected:
  // The world whose chapters include `chapter`.
  static int32_t WorldOf(int32_t chapter) {
    // The comparison is strict, so a goal chapter still belongs to its own world: chapter 16, the
    // goal of world 1, gives 1 and chapter 17 moves on to world 2. The loop ends only if some
    // world's goal reaches the chapter.
    int32_t w = 1;
    while (GameStatus::GoalChapter(w) < chapter) ++w;
    return w;
  }
  void OpenChapter(int32_t chapter) { OpenMap(chapter, WorldOf(chapter)); }

  // The record as it was last written to the data folder.
  nlohmann::json Stored() const {
    // A missing file gives a JSON null, so a test that indexes the result sees a mismatch instead
    // of an exception.
    std::ifstream in(data.path / "prefs.json");
    if (!in) return nullptr;
    // The record sits two layers deep: the outer JSON holds under "D" a compressed string, which
    // unpacks to the JSON with the short keys used below, such as "ky" or "tf".
    const nlohmann::json prefs = nlohmann::json::parse(in);
    return nlohmann::json::parse(
        CompressionManager::DecompressString(prefs["D"].get<std::string>()));
  }

  // The floating texts now on the effect canvas.
  std::vector<std::string> FloatingTexts() const {
    std::vector<engine::Text*> texts;
    effect->GetComponentsInChildren<engine::Text>(texts);
    std::vector<std::string> out;
    for (engine::Text* t : texts) out.push_back(t->text());
    return out;
  }
  bool Floating(const std::string& text) const {
    // Compares the whole text, so a longer text that merely contains the wanted one does not
    // count.
    for (const std::string& t : FloatingTexts())
      if (t == text) return true;
    return false;
  }

  // What the map should show for a walk by `choices` from its opening, read from the rules alone:
  // each crossing's routes, hint and silver keys, and whether the walk ends in an encounter.
  struct Forecast {
    // One entry for the opening crossing and one for each step that reaches another. Eight choices
    // without an encounter give nine entries; a step that meets opponents adds none.
    std::vector<CrossingSeen> seen;
    // Stays "walking" when the choices run out first and becomes "met" at an encounter. The words
    // have to equal those WalkAll reports, since the two are compared as strings.
    std::string end = "walking";
    // Counts steps from 1, so that 0 can mean that no key was found.
    int first_key_step = 0;
  };
  // Repeats the walk without a scene. `keys` is the silver key count at the start, and each
  // crossing records the count held on arrival there.
  static Forecast Predict(int32_t chapter, const std::string& choices, int32_t keys = 0) {
    // Reseeds the generator that the map also draws from, so calling this while a map is open
    // would change what that map draws next.
    engine::Random::InitState(chapter);
    Forecast f;
    auto see = [&](const AdventureRules::Crossing& c) {
      // Routes are listed in the order left, straight, right, the same order as the fixture's
      // Seen().
      f.seen.push_back(
          {std::string(c.left ? "L" : "") + (c.straight ? "S" : "") + (c.right ? "R" : ""),
           c.message, keys});
    };
    AdventureRules::Crossing c = AdventureRules::DrawCrossing();
    see(c);
    // The order of draws within a step is fixed: the turn, the encounter, the silver key, then the
    // next crossing. Swapping any two would give each later result a different number.
    for (size_t step = 0; step < choices.size(); ++step) {
      // As Route() picks: the wanted route, else the first open of straight, left, right.
      const char want = choices[step];
      // Any letter other than L or R asks for straight on.
      const bool open = want == 'L' ? c.left : want == 'R' ? c.right : c.straight;
      // With L and S open and R wanted, the pick is S. If only R is open, it is R whatever was
      // wanted.
      const char pick = open ? want : c.straight ? 'S' : c.left ? 'L' : 'R';
      // The result is dropped; the call matters for the numbers it uses up, two for a left turn,
      // one for a right turn and none for straight on. Without it the forecast would fall out of
      // step after the first turn.
      AdventureRules::DrawTurn(pick == 'L'   ? Direction::Left
                               : pick == 'R' ? Direction::Right
                                             : Direction::Straight);
      // Tested before the key, so a step that meets opponents neither draws for a key nor finds
      // one.
      if (AdventureRules::IsEncounter(engine::Random::value())) {
        f.end = "met";
        return f;
      }
      if (AdventureRules::FindsSilverKey(engine::Random::value())) {
        ++keys;
        if (f.first_key_step == 0) f.first_key_step = static_cast<int>(step) + 1;
      }
      c = AdventureRules::DrawCrossing();
      see(c);
    }
    return f;
  }
  // Walks the map and checks it against the forecast.
  void WalkAndCompare(int32_t chapter, const std::string& choices) {
    // Has to come before the map opens, because both use the one generator and opening must start
    // again from the chapter's seed.
    const Forecast forecast = Predict(chapter, choices);
    // The forecast starts from no silver keys, and an earlier walk may have left some in the
    // record.
    GameStatus::user_status->keys()[1] = 0;
    OpenChapter(chapter);
    std::string end;
    // WalkAll also fills `end`, which is compared with the forecast below.
    const std::vector<CrossingSeen> seen = WalkAll(choices, end);
    EXPECT_EQ(seen, forecast.seen) << "chapter " << chapter << " " << choices;
    EXPECT_EQ(end, forecast.end) << "chapter " << chapter << " " << choices;
    for (const CrossingSeen& c : seen) EXPECT_FALSE(c.routes.empty());
    // Back to the main menu, whatever the walk ended in.
    CloseDialogs();
    // After an encounter the map is already gone and there is nothing to leave.
    if (Map()) SceneController::ChangeScene(SceneName::MainMenu, SceneName::Adventure);
    // Lets the change of scene finish before the next walk opens the map again.
    Seconds(1.2f);
  }
};

TEST_F(AdventurePlayTest, TheSameChapterAndPressesGiveTheSameCrossings) {
  // Each walk twice: the screen shows the same crossings, hints and keys both times, exactly as
  // the rules draw them from the chapter's seed.
  const std::vector<std::tuple<int32_t, std::string>> walks = {
      {1, "SSSSSSSS"}, {1, "LRLSRSLR"}, {9, "RRLLSSRL"}, {40, "SLSRSLSS"}, {123, "LLLLRRRR"}};
  for (const auto& [chapter, choices] : walks)
    for (int run = 0; run < 2; ++run) WalkAndCompare(chapter, choices);
}

// The first crossing is drawn before any choice, so it is the same in both walks. The left turn
// then takes two numbers where straight on takes none, which shifts all the draws after it.
TEST_F(AdventurePlayTest, TurningLeftInsteadOfGoingStraightChangesWhatFollows) {
  // A chapter whose first crossing offers both, where the two walks part.
  int32_t chapter = 0;
  for (int32_t c = 1; c < 300 && chapter == 0; ++c) {
    // Each forecast seeds the generator itself, so one does not disturb the other. More than two
    // crossings seen means that both walks got through two moves without an encounter.
    const Forecast straight = Predict(c, "SSSSSS"), left = Predict(c, "LSSSSS");
    if (straight.seen[0].routes.find_first_of("L") != std::string::npos &&
        straight.seen[0].routes.find_first_of("S") != std::string::npos &&
        straight.seen.size() > 2 && left.seen.size() > 2 && straight.seen[1] != left.seen[1])
      chapter = c;
  }
  ASSERT_NE(chapter, 0);
  WalkAndCompare(chapter, "SSSSSS");
  WalkAndCompare(chapter, "LSSSSS");
}

TEST_F(AdventurePlayTest, AHintFloatsAQuestionMarkAndTellsTheHeaderAndNoHintShowsNothing) {
  int32_t with_hint = 0, without_hint = 0;
  // Stays below chapter 16, the goal of world 1, where the walk leads to the boss.
  for (int32_t c = 1; c < 16; ++c) {
    engine::Random::InitState(c);
    const AdventureRules::Crossing first = AdventureRules::DrawCrossing();
    if (first.direction != Direction::None && with_hint == 0) with_hint = c;
    if (first.direction == Direction::None && without_hint == 0) without_hint = c;
  }
  ASSERT_NE(with_hint, 0);
  ASSERT_NE(without_hint, 0);

  // The search left the generator at another chapter, so it is seeded again to get the crossing
  // that the map will draw.
  engine::Random::InitState(with_hint);
  const AdventureRules::Crossing expected = AdventureRules::DrawCrossing();
  OpenChapter(with_hint);
  // Comparing the whole list also proves that the hint was sent once only.
  EXPECT_EQ(header.messages, std::vector<std::string>{expected.message});
  EXPECT_TRUE(Floating("？")) << ::testing::PrintToString(FloatingTexts());
  EXPECT_EQ(Seen().routes, std::string(expected.left ? "L" : "") + (expected.straight ? "S" : "") +
                               (expected.right ? "R" : ""));
  Seconds(0.5f);
  Screenshot("hint");
  Seconds(2);
  EXPECT_FALSE(Floating("？"));  // it floats away after 2 s

  SceneController::ChangeScene(SceneName::MainMenu, SceneName::Adventure);
  Seconds(1.2f);
  OpenChapter(without_hint);
  EXPECT_TRUE(header.messages.empty());
  EXPECT_FALSE(Floating("？"));
}

TEST_F(AdventurePlayTest, AMoveLocksInputTurnsThePicturesAndAdvancesTheProgress) {
  OpenChapter(3);
  Adventure* map = Map();
  auto* slider = map->slider_AdventureProgress;
  // The bar covers the chapters of world 1, from 1 to its goal 16, and starts at the current
  // chapter.
  EXPECT_EQ(slider->minValue(), 1);
  EXPECT_EQ(slider->maxValue(), 16);
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(map->text_WorldInformation->text(),
            "World  1 - 1\nForest of Orvaine\nオルヴェインの森");
  // The world's name stays in the middle for a second, then takes its place.
  EXPECT_EQ(map->rect_transform_WorldInformation->localPosition(), (engine::Vec3{0, 400, 0}));
  Seconds(1.5f);
  EXPECT_EQ(map->rect_transform_WorldInformation->localPosition(), (engine::Vec3{250, 435, 0}));
  EXPECT_EQ(map->rect_transform_WorldInformation->localScale(), (engine::Vec3{1, 1, 1}));

  // Takes the right turn if it is shown, else the left; the checks below work for either side.
  engine::GameObject* turn =
      Shown(map->game_object_ButtonTurnRight)  ? map->game_object_ButtonTurnRight
      : Shown(map->game_object_ButtonTurnLeft) ? map->game_object_ButtonTurnLeft
                                               : nullptr;
  ASSERT_NE(turn, nullptr) << "chapter 3 opens with a turn";
  const bool right = turn == map->game_object_ButtonTurnRight;
  const int32_t crossings = map->crossings();
  Tap(turn);
  // Stops the move partway through the turn: input is locked and the bar has gained its first
  // tenth, from 3 to 3.1.
  Frames(13);
  EXPECT_EQ(SceneController::lock_count, 1);
  EXPECT_NEAR(slider->value(), 3.1f, 1e-4);
  const engine::Vec3 sub = map->rect_transform_BackgroundSub->localPosition();
  // The second picture is still sliding, neither in the middle nor fully out, and on the side of
  // the turn.
  EXPECT_GT(std::abs(sub.x), 100);
  EXPECT_LT(std::abs(sub.x), 1400);
  EXPECT_EQ(sub.x > 0, right);
  // Angles are read from 0 up to 360, so a left turn of 20 degrees appears as 340. That is why the
  // two sides need separate ranges.
  const float yaw = map->rect_transform_Background->localEulerAngles().y;
  EXPECT_TRUE(right ? (yaw > 5 && yaw < 40) : (yaw > 320 && yaw < 355)) << yaw;
  Screenshot("turn");
  // A press during the move reaches nothing.
  engine::GameObject* other = Route('S');
  // The press goes straight to the event system, down and up one frame apart. Had it started a
  // second move, the bar and the crossing count checked below would be too high.
  if (other) {
    engine::Vec2 c;
    engine::UISystem::ScreenCenterOf(other->transform(), c);
    engine::EventSystem::PointerDown(0, c);
    Frames(1);
    engine::EventSystem::PointerUp(0, c);
  }
  // Turn, then the straight step: two tenths on the bar, one crossing (or the encounter).
  for (int i = 0; i < 120 && SceneController::lock_count > 0; ++i) Frames(1);
  EXPECT_EQ(SceneController::lock_count, 0);
  // An encounter unloads the map, and `map` and `slider` would then point to objects that are
  // gone, so they are read only while the map is there.
  if (Map()) {
    EXPECT_NEAR(slider->value(), 3.2f, 1e-4);
    EXPECT_EQ(map->crossings(), crossings + 1);
    // The pictures are back at their start: the main one in the middle and the second one fully
    // transparent.
    EXPECT_EQ(map->rect_transform_Background->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(map->image_BackgroundSub->color.a, 0);
  }
}

TEST_F(AdventurePlayTest, ASilverKeyFoundOnTheWayIsShownCountedAndSaved) {
  int32_t chapter = 0;
  Forecast forecast;
  // The loop stops before another forecast is made, so `forecast` still belongs to the chosen
  // chapter afterwards.
  for (int32_t c = 1; c < 16 && chapter == 0; ++c) {
    forecast = Predict(c, std::string(40, 'S'));
    if (forecast.first_key_step > 0) chapter = c;
  }
  ASSERT_NE(chapter, 0);
  // Starting from 4 shows that the find adds one and does not just set the count to 1.
  GameStatus::user_status->keys()[1] = 4;
  OpenChapter(chapter);
  // With the first key at step 3, this walks steps 1 and 2, and the walk after the loop finds the
  // key. An encounter on the way would fail the assertion, but the forecast has ruled it out.
  for (int step = 1; step < forecast.first_key_step; ++step) {
    ASSERT_TRUE(Walk('S'));
    CloseDialogs();
  }
  EXPECT_EQ(GameStatus::user_status->keys()[1], 4);
  ASSERT_TRUE(Walk('S'));
  EXPECT_EQ(GameStatus::user_status->keys()[1], 5);
  // The key is already stored before its dialog is closed. The pair holds gold first, then silver.
  EXPECT_EQ(Stored()["ky"], (nlohmann::json{0, 5}));
  // Waits up to 60 frames until the dialog is up and input is free again; the assertion below
  // catches a timeout.
  for (int i = 0; i < 60 && !(DialogManager::dialog_waiting && SceneController::lock_count == 0);
       ++i)
    Frames(1);
  ASSERT_TRUE(DialogManager::dialog_waiting);
  EXPECT_EQ(DialogManager::text_DialogTitle->text(), "Silver Key");
  EXPECT_EQ(DialogManager::State()["message"],
            "You got a Silver Key!\n\nシルバーキーを1個手に入れた！");
  Seconds(1);
  Screenshot("key");
  EXPECT_EQ(CloseDialogs(), std::vector<std::string>{"Silver Key"});
  EXPECT_TRUE(Shown(Route('S')));
}

TEST_F(AdventurePlayTest, AnEncounterPutsThreeOpponentsInPlaceAndOpensTheCollection) {
  const int32_t chapter = 10;
  OpenChapter(chapter);
  while (Walk('S')) CloseDialogs();
  // The map has gone; the collection fades in over it with three opponents waiting.
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Adventure));
  // A single fade, called with true.
  EXPECT_EQ(collection->fades, std::vector<bool>{true});
  EXPECT_GE(collection->collection_updates, 1);
  EXPECT_TRUE(Floating("** The Monsters Surprised You! **"));
  ASSERT_EQ(BattleStatus::enemies.size(), 3u);
  // Drawn after the generator was seeded from the clock's millisecond.
  std::vector<std::tuple<int32_t, int32_t>> drawn;
  for (const auto& m : BattleStatus::enemies) {
    EXPECT_EQ(m->camp, Camp::Enemy);
    // At chapter 10 levels run from half the chapter, 5, up to the chapter itself.
    EXPECT_GE(m->level(), 5);
    EXPECT_LE(m->level(), 10);
    drawn.emplace_back(m->id(), m->level());
  }
  // The test cannot know which millisecond served as the seed, so it tries all 1000 and asks that
  // at least one gives the same three species and levels in the same order. Several seeds may give
  // the same result, so the count is not held to one.
  int matching_seeds = 0;
  for (int32_t ms = 0; ms < 1000; ++ms) {
    engine::Random::InitState(ms);
    std::vector<std::tuple<int32_t, int32_t>> expected;
    for (const AdventureRules::Opponent& o : AdventureRules::DrawOpponents())
      expected.emplace_back(o.id, o.level);
    if (expected == drawn) ++matching_seeds;
  }
  EXPECT_GE(matching_seeds, 1);
  EXPECT_EQ(GameStatus::user_status->chapter_number(),
            chapter);  // the battle moves it, not the map
  Seconds(1);
  Screenshot("encounter");
}

TEST_F(AdventurePlayTest, WithoutTheCollectionScreenAnEncounterIsLoggedAndTheWalkGoesOn) {
  // Takes away the screen that an encounter would hand over to.
  BattleStatus::collection = nullptr;
  OpenChapter(5);
  Adventure* map = Map();
  int steps = 0;
  // About half of the steps meet opponents, so 30 steps leave ample room for one encounter. Walk
  // has to succeed even on that step, because the map stays open.
  while (steps < 30 && !Logged("the collection screen is not open")) {
    ASSERT_TRUE(Walk('S'));
    CloseDialogs();
    ++steps;
  }
  EXPECT_TRUE(Logged("the collection screen is not open"));
  // The same object as before, so the map was not closed and opened again.
  EXPECT_EQ(Map(), map);
  EXPECT_TRUE(BattleStatus::enemies.empty());
  EXPECT_TRUE(Shown(Route('S')));
}

TEST_F(AdventurePlayTest, TheBackButtonGivesTheTutorialBonusOnlyAtStepTwo) {
  // The flags on both sides of 2 show that the bonus depends on exactly that step and that the
  // other flags stay as they were.
  for (int32_t flag : {0, 1, 2, 3, 6}) {
    GameStatus::user_status->set_tutorial_flag(flag);
    // Six different values, so that a bonus is seen at the last index only: 6 + 125 = 131.
    GameStatus::user_status->experience_point() = {1, 2, 3, 4, 5, 6};
    OpenChapter(2);
    Tap(engine::GameObject::Find("Button_Back"));
    Seconds(1.2f);
    EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu)) << flag;
    EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Adventure)) << flag;
    const bool bonus = flag == 2;
    EXPECT_EQ(GameStatus::user_status->tutorial_flag(), bonus ? 3 : flag);
    EXPECT_EQ(GameStatus::user_status->experience_point()[5], bonus ? 131u : 6u) << flag;
    const std::vector<std::string> titles = CloseDialogs();
    if (bonus) {
      EXPECT_EQ(titles, std::vector<std::string>{"Tutorial\nチュートリアル"});
      // The new flag and the bonus have reached the data folder too, not just the record in
      // memory.
      EXPECT_EQ(Stored()["tf"], 3);
      EXPECT_EQ(Stored()["xp"][5], 131);
    } else {
      EXPECT_TRUE(titles.empty()) << flag;
    }
  }
}

// The screen rectangle of an element (its bounding box in pixels).
engine::Rect OnScreen(const engine::RectTransform& t) {
  engine::Mat4 m;
  // A failure here is recorded but does not stop the function, so the caller still gets a
  // rectangle.
  EXPECT_TRUE(engine::UISystem::LocalToScreen(t, m));
  const engine::Rect r = t.rect();
  // Starts with the limits reversed, so that the first corner sets all four.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  // Uses all four corners because a turned or mirrored element can have any of them as its
  // outermost point on the screen.
  for (engine::Vec2 c : {engine::Vec2{r.xMin(), r.yMin()}, engine::Vec2{r.xMax(), r.yMin()},
                         engine::Vec2{r.xMin(), r.yMax()}, engine::Vec2{r.xMax(), r.yMax()}}) {
    const engine::Vec3 p = m.MultiplyPoint({c.x, c.y, 0});
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// 250 and one starting at 250 pass.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST_F(AdventurePlayTest, InPortraitAndLandscapeThePanelsStayOnScreenApartAndBelowTheHeader) {
  for (engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{960, 540}}) {
    // Set before the map opens, so that the map starts out in this orientation.
    engine::App::SetScreenSize(screen);
    OpenChapter(8);  // all three routes open
    // The world's name starts in the middle and moves to its corner after a second, so its place
    // is measured only once it has settled.
    Seconds(2);
    Adventure* map = Map();
    ASSERT_NE(map, nullptr);
    const std::vector<std::pair<const char*, engine::RectTransform*>> parts = {
        {"world", map->rect_transform_WorldInformation},
        {"progress", map->rect_transform_Progress},
        {"left", &map->game_object_ButtonTurnLeft->transform()},
        {"straight", &map->game_object_ButtonStraight->transform()},
        {"right", &map->game_object_ButtonTurnRight->transform()},
        {"back", map->rect_transform_Back}};
    // The status header (1000 wide, the top 250 units) and its notice below it (from 610 left
    // of the middle to 170 right of it, down to 520 units).
    const float w = screen.x > screen.y ? 1920.f : 1080.f;
    // Converts both corners from reference units to pixels, so that the areas can be compared with
    // OnScreen.
    auto area = [](engine::Vec2 top_left, engine::Vec2 bottom_right) {
      const engine::Vec2 a = engine::UISystem::ReferenceToScreen(top_left);
      const engine::Vec2 b = engine::UISystem::ReferenceToScreen(bottom_right);
      return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const engine::Rect header = area({w / 2 - 500, 0}, {w / 2 + 500, 250});
    const engine::Rect notice = area({w / 2 - 610, 0}, {w / 2 + 170, 520});
    for (size_t i = 0; i < parts.size(); ++i) {
      const engine::Rect r = OnScreen(*parts[i].second);
      const std::string where = std::string(parts[i].first) + " at " + std::to_string(screen.x) +
                                " x " + std::to_string(screen.y);
      EXPECT_GE(r.xMin(), 0) << where;
      EXPECT_GE(r.yMin(), 0) << where;
      EXPECT_LE(r.xMax(), screen.x) << where;
      EXPECT_LE(r.yMax(), screen.y) << where;
      EXPECT_FALSE(Overlap(r, header)) << where;
      EXPECT_FALSE(Overlap(r, notice)) << where;
      // Starting at i + 1 checks each pair once, 15 pairs for the six parts.
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(r, OnScreen(*parts[j].second))) << where << " and " << parts[j].first;
    }
    SceneController::ChangeScene(SceneName::MainMenu, SceneName::Adventure);
    Seconds(1.2f);
  }
}

// Reaches the boss in two stages, the approach and then its warning, so that a test can also leave
// between the two.
class AdventureBossTest : public AdventurePlayTest {
 protected:
  // Walks the goal chapter until the warlock shows itself; its warning is then open.
  void ApproachTheBoss() {
    // Chapter 16 is the goal of world 1. Walk returns false here while the map is still loaded,
    // unlike at an encounter, where the map is gone.
    OpenMap(16, 1);
    while (Walk('S')) CloseDialogs();
    Adventure* map = Map();
    // A failed assertion in a helper leaves only the helper; the test that called it goes on.
    ASSERT_NE(map, nullptr);
    // The route buttons' panel and the back button are both gone: from here the map moves by
    // itself.
    EXPECT_FALSE(Shown(map->game_object_PanelAdventure));
    EXPECT_EQ(engine::GameObject::Find("Button_Back"), nullptr);
  }
  void WaitForWarning() {
    // Needs both the open dialog and free input, for at most 300 frames. It checks nothing itself,
    // so a caller that relies on the warning has to assert it.
    for (int i = 0; i < 300 && !(DialogManager::dialog_waiting && SceneController::lock_count == 0);
         ++i)
      Frames(1);
  }
};

TEST_F(AdventureBossTest, AtTheGoalChapterFourStepsLeadToTheWarlocksWarningAndTheBossScene) {
  // Puts a boss scene in place for the change to load; the next test leaves it out to get the
  // missing-scene path.
  WriteScene(SceneName::Boss);
  ApproachTheBoss();
  WaitForWarning();
  ASSERT_TRUE(DialogManager::dialog_waiting);
  EXPECT_EQ(DialogManager::State()["title"], "Caution!");
  EXPECT_EQ(DialogManager::State()["message"],
            "The Warlock Orvaine\nrevealed its presence!\n\n魔王オルヴェインが\nその姿を現した！");
  Adventure* map = Map();
  EXPECT_EQ(map->image_Background->sprite, ResourceManager::sprite_Background_Boss1);
  EXPECT_EQ(map->image_BackgroundSub->sprite, ResourceManager::sprite_Background_Boss1);
  EXPECT_NEAR(map->slider_AdventureProgress->value(), 16, 1e-4);  // at the top of the bar
  Seconds(0.5f);
  Screenshot("boss");
  // Closing the warning is what starts the change to the boss scene.
  EXPECT_EQ(CloseDialogs(), std::vector<std::string>{"Caution!"});
  Seconds(1.5f);
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::Boss));
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Adventure));
  EXPECT_EQ(SceneController::lock_count, 0);
}

TEST_F(AdventureBossTest, WithoutABossSceneTheMissingSceneIsLoggedAndTheMapOpensAgain) {
  ApproachTheBoss();
  WaitForWarning();
  EXPECT_EQ(CloseDialogs(), std::vector<std::string>{"Caution!"});
  Seconds(1.5f);
  EXPECT_TRUE(Logged("the scene \"Boss\" is not packaged")) << Joined();
  // Fetched again instead of using an earlier pointer, since the map may be a new object by now.
  ASSERT_NE(Map(), nullptr);
  EXPECT_TRUE(Shown(Map()->game_object_PanelAdventure));
  EXPECT_EQ(SceneController::lock_count, 0);
  EXPECT_NE(engine::GameObject::Find("Button_Back"), nullptr);
}

TEST_F(AdventureBossTest, LeavingDuringTheApproachQueuesNoWarningAndLoadsNoBoss) {
  WriteScene(SceneName::Boss);
  ApproachTheBoss();
  // The map goes away between the automatic steps (input is free then).
  SceneController::ChangeScene(SceneName::MainMenu, SceneName::Adventure);
  // Long enough for the remaining steps and the warning to appear if they were still running.
  Seconds(5);
  EXPECT_FALSE(DialogWaiting());
  EXPECT_TRUE(engine::SceneManager::IsLoaded(SceneName::MainMenu));
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Boss));

  // The warning open while the map goes: closing it later changes nothing.
  OpenMap(16, 1);
  while (Walk('S')) CloseDialogs();
  WaitForWarning();
  ASSERT_TRUE(DialogManager::dialog_waiting);
  // Unloads the map directly, so the warning outlives the screen that opened it.
  SceneController::UnloadScene(SceneName::Adventure);
  SceneController::LoadSceneBackground(SceneName::MainMenu);
  Frames(2);
  EXPECT_EQ(CloseDialogs(), std::vector<std::string>{"Caution!"});
  // Gives a boss load started by the closed warning time to show itself.
  Seconds(3);
  EXPECT_FALSE(engine::SceneManager::IsLoaded(SceneName::Boss));
  EXPECT_EQ(SceneController::lock_count, 0);
}

}  // namespace
}  // namespace jewelkin
