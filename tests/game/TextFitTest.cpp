// Every text the game shows, laid out in its own box with the packaged fonts: the texts of every
// scene and the cards they build, the notices and dialogs the game composes, a record at its
// largest (a name of 12 of the widest characters in either script, the largest counts), in
// portrait, landscape and the narrowest and flattest windows. A text fails when a line of it is
// dropped, when ink of it lies outside its box, or when it is set below the house minimum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/RichText.h"
#include "engine/text/Utf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleRules.h"
#include "game/battle/BattleStatus.h"
#include "game/monsters/Monster.h"
#include "game/monsters/ResourceManager.h"
#include "game/presentation/DialogManager.h"
#include "game/presentation/SceneController.h"
#include "game/state/GameStatus.h"
#include "game/state/UserStatus.h"
#include "tests/engine/TempDir.h"

namespace jewelkin::testing {
namespace {

namespace fs = std::filesystem;

struct Screen {
  int width, height;
  const char* name;
};
// Portrait and landscape at the reference size, and the narrowest and flattest windows the
// layouts are made for.
constexpr Screen kScreens[] = {
    {1080, 1920, "portrait"}, {1920, 1080, "landscape"}, {432, 960, "9:20"}, {1000, 450, "20:9"}};

// The object's path from its root; the number of one of a row of copies (Card_12) is "#".
std::string PathOf(const engine::RectTransform& t) {
  auto name = [](const engine::RectTransform& n) {
    std::string s = n.gameObject()->name;
    const size_t bar = s.rfind('_');
    if (bar != std::string::npos && bar + 1 < s.size() &&
        s.find_first_not_of("0123456789", bar + 1) == std::string::npos)
      s = s.substr(0, bar + 1) + "#";
    return s;
  };
  std::string path = name(t);
  for (const engine::RectTransform* p = t.parent(); p; p = p->parent())
    path = name(*p) + "/" + path;
  return path;
}

bool Blank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x00A0 || c == 0x3000;
}

// The scale a text is drawn at in reference units when its panel is shown: the product of its
// own and its parents' scales, a panel folded to nothing while it is closed counted as open.
float ShownScale(const engine::RectTransform& t) {
  float s = 1;
  for (const engine::RectTransform* p = &t; p; p = p->parent()) {
    const float y = std::fabs(p->localScale().y);
    s *= y > 1e-4f ? y : 1.f;
  }
  return s;
}

class TextFitTest : public ::testing::Test {
 protected:
  TempDir data;
  engine::RenderBackend backend;
  std::vector<std::string> errors;
  // Faults found, one line each, and texts below the minimum by their paths.
  std::vector<std::string> faults;
  std::set<std::string> below_minimum;
  size_t checked = 0;
  static constexpr float kDt = engine::Engine::kFixedStep;

  void SetUp() override {
    engine::ResetAllForTests();
    engine::Prefs::Open(data.path);
    engine::Clock::SetFixed({2026, 12, 23, 14, 20, 0, 0});
    engine::Random::InitState(7);
    engine::Log::SetListenerForTests([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    SetScreen(kScreens[0]);
    backend.Open(engine::RenderBackend::Mode::None, 1080, 1920);
    engine::UISystem::Install(&backend);
  }
  void TearDown() override {
    engine::UISystem::Uninstall();
    engine::ResetAllForTests();
    backend.Close();
    engine::Log::SetListenerForTests(nullptr);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Step(kDt);
  }
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  static void SetScreen(const Screen& s) {
    engine::App::SetScreenSize({static_cast<float>(s.width), static_cast<float>(s.height)});
  }
  // A new screen size, and time for every layout to follow the turn.
  static void Turn(const Screen& s) {
    SetScreen(s);
    Seconds(0.5f);
  }

  void StartGame() {
    engine::SceneManager::LoadSceneAsync("Fader");
    Seconds(2.0f);
    ASSERT_TRUE(engine::SceneManager::IsLoaded("Dialog"));
    ASSERT_TRUE(GameStatus::user_status);
  }

  // Checks one text as it is laid out now.
  void Check(engine::Text& text, const std::string& where) {
    if (text.text().empty()) return;
    ++checked;
    std::vector<engine::RichChar> chars;
    engine::RichTextParser parser;
    parser.Parse(text.text(), text.supportRichText, chars);
    const std::vector<engine::TextQuad>& quads = text.quads();
    const engine::Rect box = text.transform().rect();
    constexpr float kSlack = 2;  // glyph bitmaps' rounding and italic slant
    std::string dropped;
    // Tags shrink with the text when it is fitted.
    const float fitted =
        static_cast<float>(text.fittedFontSize()) / static_cast<float>(text.fontSize);
    float smallest = static_cast<float>(text.fittedFontSize());
    bool outside = false;
    for (size_t i = 0; i < chars.size() && i < quads.size(); ++i) {
      const engine::RichChar& rc = chars[i];
      if (rc.kind != engine::RichChar::kChar) continue;
      if (rc.size > 0) smallest = std::min(smallest, rc.size * fitted);
      const engine::TextQuad& q = quads[i];
      if (!q.texture) {
        if (!Blank(rc.cp) && dropped.size() < 40) engine::Utf::Append(dropped, rc.cp);
        continue;
      }
      for (const engine::Vec2& v : q.v)
        if (v.x < box.x - kSlack || v.x > box.xMax() + kSlack || v.y < box.y - kSlack ||
            v.y > box.yMax() + kSlack)
          outside = true;
    }
    // A button's label stays inside the button too (its box may be the larger).
    bool outside_button = false;
    const engine::RectTransform* parent = text.transform().parent();
    if (parent && parent->gameObject()->name.rfind("Button_", 0) == 0 &&
        parent->gameObject()->GetComponent<engine::Button>()) {
      const engine::Mat4 to_button = parent->worldToLocal() * text.transform().localToWorld();
      const engine::Rect button = parent->rect();
      for (size_t i = 0; i < quads.size(); ++i)
        if (quads[i].texture)
          for (const engine::Vec2& v : quads[i].v) {
            const engine::Vec3 p = to_button.MultiplyPoint({v.x, v.y, 0});
            if (p.x < button.x - kSlack || p.x > button.xMax() + kSlack ||
                p.y < button.y - kSlack || p.y > button.yMax() + kSlack)
              outside_button = true;
          }
    }
    std::ostringstream line;
    if (!dropped.empty()) line << " drops \"" << dropped << "\"";
    if (outside_button) line << " has ink outside its button";
    if (outside) line << " has ink outside its " << box.width << " x " << box.height << " box";
    if (!line.str().empty()) faults.push_back(where + line.str() + ": \"" + text.text() + "\"");
    const float size = smallest * ShownScale(text.transform());
    if (size < engine::Text::kHouseMinimum - 0.5f) below_minimum.insert(where);
  }

  // Every text under the roots of a loaded scene, inactive ones too (panels opened later).
  void CheckScene(const std::string& scene, const std::string& when) {
    engine::Scene* s = engine::SceneManager::GetScene(scene);
    ASSERT_NE(s, nullptr) << scene;
    for (engine::RectTransform* root : s->roots()) {
      std::vector<engine::Text*> texts;
      root->gameObject()->GetComponentsInChildren(texts, true);
      for (engine::Text* t : texts) CheckAt(*t, scene, when);
    }
  }
  void CheckAt(engine::Text& t, const std::string& scene, const std::string& when) {
    const size_t before = faults.size();
    Check(t, scene + ":" + PathOf(t.transform()));
    for (size_t i = before; i < faults.size(); ++i) faults[i] += " (" + when + ")";
  }

  // Every scene at every screen size.
  void CheckAllScenes(const std::string& record) {
    for (const auto& e : fs::directory_iterator(fs::path(JEWELKIN_SOURCE_ASSETS) / "Scenes")) {
      const std::string scene = e.path().stem().string();
      if (scene == "Fader" || scene == "Gallery") continue;
      const bool resident = engine::SceneManager::IsLoaded(scene);
      if (!resident) {
        SceneController::LoadSceneBackground(scene);
        Seconds(1.5f);
      }
      for (const Screen& screen : kScreens) {
        Turn(screen);
        CheckScene(scene, std::string(screen.name) + ", " + record);
      }
      Turn(kScreens[0]);
      if (!resident) {
        SceneController::UnloadScene(scene);
        Seconds(0.5f);
      }
    }
  }

  // The record at its largest: every monster at its top level, the most keys, boxes, battles
  // and experience.
  static void LargestRecord(const std::string& name) {
    UserStatus& r = *GameStatus::user_status;
    r.set_user_name(name);
    r.set_win_count(std::numeric_limits<int32_t>::max());
    r.set_lose_count(std::numeric_limits<int32_t>::max());
    for (auto& k : r.keys()) k = std::numeric_limits<int32_t>::max();
    for (auto& b : r.boxes()) b = std::numeric_limits<int32_t>::max();
    for (auto& xp : r.experience_point()) xp = 999'999'999'999'999ULL;
    for (const auto& m : GameStatus::monsters())
      GameStatus::SetMonsterLevel(m->id(), m->max_level());
    GameStatus::UpdateUserStatus();
  }

  // A name of 12 of the characters of `candidates` that the face sets widest.
  static std::string WidestName(const std::u32string& candidates) {
    engine::GlyphAtlas& atlas = engine::GlyphAtlas::For(true, 48);
    char32_t widest = candidates[0];
    for (char32_t c : candidates)
      if (atlas.Advance(c) > atlas.Advance(widest)) widest = c;
    std::string name;
    for (int i = 0; i < 12; ++i) engine::Utf::Append(name, widest);
    return name;
  }

  void Report() {
    std::ostringstream all;
    for (const std::string& f : faults) all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << checked << " texts:" << all.str();
    std::ostringstream below;
    for (const std::string& p : below_minimum) below << "\n  " << p;
    EXPECT_TRUE(below.str().empty())
        << "below " << engine::Text::kHouseMinimum << " units:" << below.str();
    EXPECT_GT(checked, 100u);
  }
};

std::u32string LatinLetters() {
  std::u32string s;
  for (char32_t c = 0x21; c < 0x7F; ++c) s += c;
  for (char32_t c = 0xC0; c <= 0x17F; ++c) s += c;
  return s;
}

TEST_F(TextFitTest, EveryScenesTextFitsItsBoxWithTheLargestRecord) {
  StartGame();
  LargestRecord(WidestName(LatinLetters()));
  CheckAllScenes("Latin name");
  LargestRecord(WidestName(U"あいうえおアイウエオ漢字龍鬱驫"));
  CheckAllScenes("Japanese name");
  Report();
}

// The notices of the header: a new jewel, a level-up and a jewel at its top level, of every
// monster, in every window.
TEST_F(TextFitTest, EveryNoticeOfTheHeaderFitsItsBox) {
  StartGame();
  SceneController::LoadSceneBackground("Status");
  Seconds(1.0f);
  engine::GameObject* notice = engine::GameObject::Find("EmojiText_Notice");
  ASSERT_NE(notice, nullptr);
  auto* text = notice->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  engine::RectTransform* panel = notice->transform().parent();
  std::vector<std::string> messages;
  for (const auto& m : GameStatus::monsters()) {
    const int32_t level = m->level();
    std::string message;
    m->set_level(0);
    m->LevelUp(message);
    messages.push_back(message);
    m->set_level(1);
    m->LevelUp(message);
    messages.push_back(message);
    m->LevelUp(message);  // at the top now: the experience instead
    messages.push_back(message);
    m->set_level(level);
  }
  for (const Screen& screen : kScreens) {
    Turn(screen);
    for (const std::string& m : messages) {
      GameStatus::ShowMessage(m);
      Frames(1);
      panel->set_localScale({1, 1, 1});  // as it stands once opened
      CheckAt(*text, "Status", screen.name);
    }
    // The battle members' notices, as the collection's taps raise them: added, the party full,
    // removed.
    BattleStatus::allies.clear();
    for (size_t i = 0; i <= BattleStatus::MEMBER_LIMIT; ++i) {
      const auto& m = GameStatus::monsters()[90 + i];
      if (m->level() == 0) GameStatus::SetMonsterLevel(m->id(), m->max_level());
      BattleStatus::AddAlly(m);
      Frames(1);
      panel->set_localScale({1, 1, 1});
      CheckAt(*text, "Status", screen.name);
    }
    BattleStatus::RemoveAlly(GameStatus::monsters()[90]);
    Frames(1);
    panel->set_localScale({1, 1, 1});
    CheckAt(*text, "Status", screen.name);
    BattleStatus::allies.clear();
  }
  Report();
}

// The dialogs the game composes, opened through the queue as the game opens them: keys, new
// jewels and level-ups with their cards, a won battle's XP at the largest values, a friend's
// thanks, a long transfer code; title, message and card texts in every window.
TEST_F(TextFitTest, EveryComposedDialogFitsItsBox) {
  StartGame();
  LargestRecord(WidestName(LatinLetters()));
  std::vector<std::function<void()>> openers = {
      [] { GameStatus::GetSilverKey(); },
      [] { GameStatus::GetGoldKey(); },
      [] {
        UserStatus& r = *GameStatus::user_status;
        BattleStatus::MonsterList allies, enemies;
        for (int id : {95, 96, 97}) allies.push_back(GameStatus::monsters()[id]);
        for (int id : {97, 98, 99})
          enemies.push_back(std::make_shared<Monster>(id, 9999, Camp::Enemy));
        DialogManager::OpenDialog(ResourceManager::sprite_Gold, "You Won!",
                                  BattleRules::EarnExperience(r, allies, enemies));
      },
      [] {
        std::string code;
        for (int i = 0; i < 10; ++i) code += "\n" + std::string(40, static_cast<char>('A' + i));
        DialogManager::OpenDialog(
            ResourceManager::sprite_Information, "Transfer code",
            "Copied to the clipboard.\nクリップボードにコピーしました。" + code);
      },
  };
  for (size_t f = 0; f < ResourceManager::friend_name.size(); ++f)
    openers.push_back([f] {
      DialogManager::OpenDialog(ResourceManager::sprite_Friend.at(f),
                                ResourceManager::friend_name.at(f),
                                ResourceManager::friend_gratitude.at(f) + "\n\nRank 9998 ⇒ 9999");
    });
  // The jewels with the longest names, new and grown.
  std::vector<int32_t> ids;
  for (const auto& m : GameStatus::monsters()) ids.push_back(m->id());
  std::sort(ids.begin(), ids.end(), [](int32_t a, int32_t b) {
    const auto& ma = *GameStatus::monsters()[a];
    const auto& mb = *GameStatus::monsters()[b];
    return ma.e_name().size() + ma.j_name().size() > mb.e_name().size() + mb.j_name().size();
  });
  for (size_t i = 0; i < 4; ++i)
    openers.push_back([id = ids[i]] {
      GameStatus::SetMonsterLevel(id, 0);
      GameStatus::GetJewel(id);
      GameStatus::GetJewel(id);
    });
  engine::Scene* dialog = engine::SceneManager::GetScene("Dialog");
  ASSERT_NE(dialog, nullptr);
  for (const Screen& screen : kScreens) {
    Turn(screen);
    for (const auto& open : openers) {
      open();
      for (int shown = 0; shown < 20; ++shown) {
        for (int i = 0; i < 600 && !(DialogManager::dialog_waiting && !DialogManager::closing() &&
                                     DialogManager::rect_transform_Dialog->localScale().x == 1.f);
             ++i)
          Frames(1);
        if (!DialogManager::dialog_waiting) break;
        Seconds(4);  // every light and lock over
        CheckScene("Dialog", screen.name);
        DialogManager::CloseDialog(true);
        Seconds(0.6f);
        if (!DialogManager::dialog_waiting && DialogManager::dialogs.empty()) break;
      }
    }
  }
  Report();
}

}  // namespace
}  // namespace jewelkin::testing
