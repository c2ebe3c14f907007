/*
 * Builds the real status cards and battle panels from the packaged data and checks that their
 * texts fit, that emoji keys turn into pictures, and that the whole can be drawn to a PNG. The
 * fixture brings up log, preferences, clock, backend and UI before the catalogue and the record
 * are read, since the tests take their monsters from the roster this leaves in GameStatus. Cards
 * are changed in a fixed order: level, then Initialize, then any text the test wants to force.
 * Errors logged along the way are collected, and each test ends by expecting none.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Templates.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/EmojiText.h"
#include "game/state/GameStatus.h"
#include "tests/engine/TempDir.h"

namespace jewelkin {
namespace {

// The packaged catalogue, sprites and templates, drawn offscreen on a 1080 x 1920 canvas.
class StatusCardLayoutTest : public ::testing::Test {
 protected:
  TempDir data;
  engine::RenderBackend backend;
  // Filled by the log listener, which holds a pointer to this fixture, so the listener must be
  // gone before the fixture is destroyed.
  std::vector<std::string> errors;

  void SetUp() override {
    engine::ResetAllForTests();
    engine::Log::SetListenerForTests([this](engine::LogLevel level, std::string_view m) {
      if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
    engine::Prefs::Open(data.path);
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    // Half the canvas's 1080 x 1920 reference in both directions, so the proportions match and
    // positions below can be worked out in reference units.
    engine::App::SetScreenSize({540, 960});
    backend.Open(engine::RenderBackend::Mode::Offscreen, 540, 960);
    engine::UISystem::Install(&backend);
    ResourceManager::ReadResources();
    ResourceManager::ReadMonsters();
    // A catalogue that can't be read asks the app to quit. A fatal failure here skips the test
    // body, which would otherwise index an empty roster; TearDown still runs.
    ASSERT_FALSE(engine::App::quitRequested()) << (errors.empty() ? "" : errors[0]);
    GameStatus::LoadUserStatus();
  }
  void TearDown() override {
    engine::UISystem::Uninstall();
    engine::ResetAllForTests();
    backend.Close();
    // Removed last, so that an error logged while the UI and the objects are torn down still finds
    // a live listener.
    engine::Log::SetListenerForTests(nullptr);
  }

  static engine::GameObject* Canvas() {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    auto* back = engine::GameObject::Create("Back", canvas);
    // Anchors at opposite corners with no extra size stretch the backdrop over the whole canvas.
    back->transform().set_anchorMin({0, 0});
    back->transform().set_anchorMax({1, 1});
    back->transform().set_sizeDelta({0, 0});
    back->AddComponent<engine::Image>()->color = {0.12f, 0.14f, 0.2f, 1};
    return canvas;
  }

  // Every text of a card lies inside its own rectangle.
  static void ExpectTextsFit(engine::GameObject& root, const std::string& what) {
    std::vector<engine::Text*> texts;
    // Inactive children are included, so a hidden text is measured too. The assertion after it
    // keeps a card without texts from passing with nothing checked.
    root.GetComponentsInChildren(texts, true);
    ASSERT_FALSE(texts.empty());
    for (engine::Text* t : texts) {
      const engine::Rect r = t->transform().rect();
      // One unit of slack for rounding: in a box 40 high, a text of 41 passes and one of 41.5
      // fails.
      EXPECT_LE(t->preferredHeight(), r.height + 1)
          << what << " " << t->gameObject()->name << ": \"" << t->text() << "\"";
      EXPECT_LE(t->preferredWidth(), r.width + 1)
          << what << " " << t->gameObject()->name << ": \"" << t->text() << "\"";
    }
  }
};

TEST_F(StatusCardLayoutTest, EveryCardShowsItsValuesInsideItsParts) {
  auto& roster = GameStatus::monsters();
  ASSERT_EQ(roster.size(), ResourceManager::base_monsters.size());
  GameStatus::user_status->rank() = {9999, 9999, 9999, 9999, 9999};
  for (auto& m : roster) {
    // Measured twice per monster: first as the fresh record leaves the card, then at level 9999
    // with the rank raised for every element.
    ExpectTextsFit(*m->card().game_object, m->e_name() + " (silhouette)");
    GameStatus::SetMonsterLevel(m->id(), 9999);
    m->card().Initialize();
    // The longest ability descriptions the abilities can write.
    m->card().emojiText_EAbilityDetail->set_text(
        "This gives a -99999 penalty to Defense\nto each ㊍Earth color enemy.");
    m->card().emojiText_JAbilityDetail->set_text(
        "㊌水行カラーの敵1体につき、\n自身に +99999 の防御力ボーナスを得る");
    ExpectTextsFit(*m->card().game_object, m->e_name());
  }
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StatusCardLayoutTest, AnEmojiKeyInTheAbilityDetailsShowsItsPicture) {
  engine::GameObject* canvas = Canvas();
  Monster& m = *GameStatus::monsters()[19];
  // Takes a monster id, while the line above takes a roster position; the test relies on the two
  // being equal.
  GameStatus::SetMonsterLevel(19, 7);
  m.card().Initialize();
  m.card().rect_transform->SetParent(&canvas->transform());
  m.card().emojiText_EAbilityDetail->set_text("This gives a +12 [AT] bonus\nto each ally.");
  m.card().emojiText_JAbilityDetail->set_text("味方全員に +12 の[SP]ボーナス");
  engine::Engine::Step(engine::Engine::kFixedStep);
  engine::Engine::Step(engine::Engine::kFixedStep);
  // A different key in each language, so that a picture put in the wrong text is noticed.
  const struct {
    EmojiText* text;
    const char* sprite;
  } cases[] = {{m.card().emojiText_EAbilityDetail.get(), "Sprites/Emoji/Attack"},
               {m.card().emojiText_JAbilityDetail.get(), "Sprites/Emoji/Speed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprite);
    EXPECT_EQ(c.text->text().find('['), std::string::npos) << "the key is not shown as typed";
    // One key was typed, so exactly one child is expected; the test stops here otherwise, as the
    // next line takes the first child.
    ASSERT_EQ(c.text->transform().childCount(), 1u);
    engine::GameObject* picture = c.text->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(picture->activeInHierarchy());
    auto* image = picture->GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->sprite);
    EXPECT_EQ(image->sprite->path, c.sprite);
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(StatusCardLayoutTest, PictureOfCardsAndPanels) {
  engine::GameObject* canvas = Canvas();
  auto& roster = GameStatus::monsters();
  // Two cards as the collection grid places them, a collected one and a silhouette.
  GameStatus::SetMonsterLevel(19, 7);
  roster[19]->card().Initialize();
  for (int k = 0; k < 2; ++k) {
    Monster& m = *roster[k == 0 ? 19 : 3];
    engine::RectTransform& card = *m.card().rect_transform;
    card.SetParent(&canvas->transform());
    const Size s = ResourceManager::full_status;
    // Local positions count from the canvas's centre, so its left edge is -540 and its top 960.
    // The first card starts 20 units in from both, the second one card width and 20 units further
    // right.
    card.set_localPosition({-540.f + 20 + k * (s.width + 20), 960.f - 20, 0});
  }
  // (with an emoji key each, to show their pictures on the line)
  roster[19]->card().emojiText_EAbilityDetail->set_text(
      "This gives a +12 bonus to [SP]Speed\nto each ㊋Fire color ally.");
  roster[19]->card().emojiText_JAbilityDetail->set_text(
      "㊋火行カラーの味方全員に、\n+12 の[SP]速度ボーナスを与える");
  // Three battle panels side by side with 20-unit gaps.
  const Size b = ResourceManager::battle_status;
  // Two gaps between the panels and a margin at either side make four times 20, leaving at most
  // 333 units a panel.
  ASSERT_LE(3 * b.width + 4 * 20, 1080);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* panel = ResourceManager::CreateNewBattleStatus(&canvas->transform());
    // Half the width is added because the position is the panel's centre. With a width of 330 the
    // centres would be -355, -5 and 345, and the last right edge 510.
    panel->transform().set_localPosition({-540.f + i * (b.width + 20) + b.width / 2 + 20, -200, 0});
    panel->GetComponent<engine::Image>()->color =
        i == 1 ? Monster::color_enemy : Monster::color_self;
    // Roster positions 5, 35 and 65.
    const Monster& m = *roster[static_cast<size_t>(i) * 30 + 5];
    // Paths are relative to the panel and must follow the names in the template; renaming a child
    // there means changing it here.
    auto text = [&](const char* path, const std::string& v) {
      panel->transform().Find(path)->gameObject()->GetComponent<engine::Text>()->set_text(v);
    };
    text("Panel_Name/Text_EName", m.e_name_short());
    text("Panel_Name/Text_JName", m.j_name_short());
    text("Text_Rarity", m.rarity_string());
    text("Text_Level", "123");
    text("Text_Attribute",
         "<color=#88ff88><b>1234</b></color>\n567\n<color=#ff88ff><b>-89</b></color>");
    text("Text_Vitality", "4567");
    auto* icon = panel->transform().Find("Image_Icon")->gameObject()->GetComponent<engine::Image>();
    icon->sprite = m.sprite();
    icon->color = m.color_element();
    panel->transform().Find("Image_Element")->gameObject()->GetComponent<engine::Image>()->sprite =
        m.sprite_element();
    ExpectTextsFit(*panel, "battle panel " + m.e_name());
  }
  engine::Engine::Step(engine::Engine::kFixedStep);
  const auto file = std::filesystem::path(JEWELKIN_BINARY_DIR) / "status_cards.png";
  // The picture is for looking at: only its writing is checked, not its pixels.
  ASSERT_TRUE(engine::UISystem::Screenshot(file));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace jewelkin
