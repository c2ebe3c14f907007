#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/ScreenKeyboard.h"
#include "engine/text/Utf.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestKit.h"

using namespace engine;

using Controls = UITest;

TEST_F(Controls, SliderClampsFollowsTheRangeAndTakesPresses) {
  GameObject* c = Canvas();
  Image* bg = Panel(c, "Slider", {0, 0}, {400, 40}, Color(0.3f, 0.3f, 0.3f, 1));
  auto* slider = bg->gameObject()->AddComponent<Slider>();
  GameObject* area = Box(bg->gameObject(), "Fill Area", {0, 0}, {0, 0});
  area->transform().set_anchorMin({0, 0});
  area->transform().set_anchorMax({1, 1});
  Image* fill = Panel(area, "Fill", {0, 0}, {0, 0}, Color(0, 1, 0, 1));
  fill->transform().set_anchorMin({0, 0});
  fill->transform().set_anchorMax({1, 1});
  slider->fillRect = &fill->transform();
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  slider->set_maxValue(200);
  slider->set_value(50);
  EXPECT_FLOAT_EQ(slider->value(), 50);
  EXPECT_FLOAT_EQ(fill->transform().anchorMax().x, 0.25f);
  slider->set_value(500);
  EXPECT_FLOAT_EQ(slider->value(), 200);
  slider->set_maxValue(100);  // a smaller range pulls the value in
  EXPECT_FLOAT_EQ(slider->value(), 100);
  slider->set_value(-3);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_EQ(changes, (std::vector<float>{50, 200, 100, 0}));
  Frames(1);
  // A press at three quarters of the bar.
  UITest::Tap({270 - 200 + 300, 480});
  EXPECT_NEAR(slider->value(), 75, 0.5f);
  EXPECT_EQ(Pixel(270 + 90, 480).g, 255);
  EXPECT_LT(Pixel(270 + 110, 480).g, 100);  // the grey bar beyond the fill
  slider->interactable = false;
  UITest::Tap({270 - 190, 480});
  EXPECT_NEAR(slider->value(), 75, 0.5f);
}

TEST_F(Controls, DropdownOpensChoosesAndCloses) {
  GameObject* c = Canvas();
  Image* box = Panel(c, "Dropdown", {0, 100}, {300, 60}, Color::White());
  auto* dd = box->gameObject()->AddComponent<Dropdown>();
  auto* caption = Box(box->gameObject(), "Label", {0, 0}, {280, 60})->AddComponent<Text>();
  caption->color = Color::Black();
  dd->captionText = caption;
  dd->AddOptions({"English", "日本語", "Both / 両方"});
  int changed = -1;
  dd->onValueChanged.AddListener([&](int v) { changed = v; });
  EXPECT_EQ(caption->text(), "English");
  Frames(1);
  Tap(CenterOf(box->gameObject()));
  ASSERT_TRUE(dd->isExpanded());
  // The items hang below the box, one box height each.
  GameObject* list = dd->listObject();
  ASSERT_EQ(list->transform().childCount(), 3u);
  GameObject* second = list->transform().GetChild(1)->gameObject();
  const Vec2 at = CenterOf(second);
  EXPECT_NEAR(at.x, 270, 1);
  EXPECT_NEAR(at.y, 480 - 100 + 30 + 60 + 30, 1);
  Tap(at);
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(caption->text(), "日本語");
  // A press outside the list closes it without a change.
  Tap(CenterOf(box->gameObject()));
  ASSERT_TRUE(dd->isExpanded());
  changed = -1;
  Tap({20, 20});
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(changed, -1);
  dd->set_value(7);
  EXPECT_EQ(dd->value(), 2);
}

TEST_F(Controls, InputFieldTakesTextCompositionBackspaceAndLimit) {
  GameObject* c = Canvas();
  Image* box = Panel(c, "InputField", {0, 0}, {400, 80}, Color::White());
  auto* field = box->gameObject()->AddComponent<InputField>();
  auto* shown = Box(box->gameObject(), "Text", {0, 0}, {380, 80})->AddComponent<Text>();
  auto* hint = Box(box->gameObject(), "Placeholder", {0, 0}, {380, 80})->AddComponent<Text>();
  hint->set_text("Name / 名前");
  field->textComponent = shown;
  field->placeholder = hint;
  field->characterLimit = 6;
  std::vector<std::string> ends;
  field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
  Frames(1);
  // Typing before focus reaches nothing.
  EventSystem::TextInput("x");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(ScreenKeyboard::isOpen());
  Tap(CenterOf(box->gameObject()));
  ASSERT_TRUE(field->isFocused());
  // The keyboard (a browser's text box, a phone's keyboard) is open while the field has the focus.
  EXPECT_TRUE(ScreenKeyboard::isOpen());
  EventSystem::TextEditing("じゅえ", 3);
  EXPECT_EQ(shown->text(), "じゅえ");
  EXPECT_FALSE(hint->enabled);
  Frames(1);
  // The composition is underlined under its three characters.
  RectTransform* underline = shown->transform().Find("Composition");
  ASSERT_NE(underline, nullptr);
  EXPECT_TRUE(underline->gameObject()->activeSelf());
  EXPECT_NEAR(underline->sizeDelta().x, 3 * shown->fontSize, 2);
  EventSystem::TextInput("ジュエル");
  EXPECT_EQ(field->text(), "ジュエル");
  EXPECT_EQ(field->composition(), "");
  // Six UTF-16 units: "ジュエル" (4) + "<b" fits, nothing more; a character beyond the plane
  // counts two.
  EventSystem::TextInput("<b>");
  EXPECT_EQ(field->text(), "ジュエル<b");
  EXPECT_EQ(shown->quads().size(), 6u);  // tags typed by the player are plain text
  EventSystem::Key(SDLK_BACKSPACE);
  EventSystem::Key(SDLK_BACKSPACE);
  EventSystem::TextInput("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(field->text(), "ジュエル\xF0\x9F\x98\x80");
  EventSystem::Key(SDLK_BACKSPACE);
  EXPECT_EQ(field->text(), "ジュエル");
  Frames(2);
  // Return ends the edit; a press elsewhere would too.
  EventSystem::Key(SDLK_RETURN);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(ScreenKeyboard::isOpen());
  EXPECT_EQ(ends, (std::vector<std::string>{"ジュエル"}));
  field->set_text("abcdefghij");
  EXPECT_EQ(field->text(), "abcdef");
  field->set_text("");
  EXPECT_TRUE(hint->enabled);
  // A field that goes away while focused (its screen closed) closes the keyboard too.
  Tap(CenterOf(box->gameObject()));
  ASSERT_TRUE(ScreenKeyboard::isOpen());
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(ScreenKeyboard::isOpen());
}

// A paste of ten megabytes arrives as text events of at most 31 bytes, all in one frame. A field
// keeps what fits its limit (kMaxLength when it has none), its text element shows exactly that,
// and once it is full no further event reaches a listener: the rest is refused unread.
TEST_F(Controls, ALongPasteIsCutAtTheLimitAndTheFullFieldRefusesTheRest) {
  struct Case {
    int limit;
    std::string unit;  // one character, repeated
    size_t kept;       // UTF-16 units kept
    int maxCharacters = 0;
  };
  const Case cases[] = {
      {65536, "a", 65536},
      {0, "a", InputField::kMaxLength},
      {12, "ジ", 12},
      {5, "\xF0\x9F\x98\x80", 4},       // two units each: a third would pass the limit
      {7, "x\x01", 7},                  // control characters are dropped, not counted
      {0, "\xF0\x9F\x98\x80", 24, 12},  // twelve characters, as a name counts them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    GameObject* canvas = Canvas();
    Image* box = Panel(canvas, "InputField", {0, 0}, {400, 80}, Color::White());
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* shown = Box(box->gameObject(), "Text", {0, 0}, {380, 80})->AddComponent<Text>();
    field->textComponent = shown;
    field->characterLimit = c.limit;
    field->maxCharacters = c.maxCharacters;
    int changes = 0;
    field->onValueChanged.AddListener([&](const std::string&) { ++changes; });
    Frames(1);
    Tap(CenterOf(box->gameObject()));
    ASSERT_TRUE(field->isFocused());
    std::string paste;
    while (paste.size() < 10'000'000) paste += c.unit;
    size_t events = 0, eventsToFill = 0;
    for (size_t at = 0; at < paste.size(); at += 31 - (31 % c.unit.size())) {
      EventSystem::TextInput(std::string_view(paste).substr(at, 31 - (31 % c.unit.size())));
      ++events;
      if (!eventsToFill && field->length() >= c.kept) eventsToFill = events;
    }
    EXPECT_EQ(field->length(), c.kept);
    EXPECT_EQ(Utf::CountUtf16(field->text()), c.kept);
    EXPECT_EQ(shown->text(), field->text());
    EXPECT_EQ(changes, static_cast<int>(eventsToFill)) << "a full field tells nobody of more";
    Frames(1);
    EXPECT_FALSE(shown->quads().empty());
    // Backspace makes room for one more character, and typing goes on from there.
    EventSystem::Key(SDLK_BACKSPACE);
    EXPECT_LT(field->length(), c.kept);
    EventSystem::TextInput(c.unit);
    EXPECT_EQ(field->length(), c.kept);
    EXPECT_EQ(shown->text(), field->text());
    GameObject::Destroy(canvas);
    Frames(1);
  }
}

TEST_F(Controls, TheKeyboardFollowsItsFieldWhenTheScreenChanges) {
  GameObject* c = Canvas();
  Image* box = Panel(c, "InputField", {0, 100}, {400, 80}, Color::White());
  auto* field = box->gameObject()->AddComponent<InputField>();
  field->textComponent = Box(box->gameObject(), "Text", {0, 0}, {380, 80})->AddComponent<Text>();
  Frames(1);
  Tap(CenterOf(box->gameObject()));
  ASSERT_TRUE(ScreenKeyboard::isOpen());
  const SDL_Rect portrait = ScreenKeyboard::area();
  EXPECT_EQ(portrait.x, 270 - 200);
  EXPECT_EQ(portrait.y, 480 - 100 - 40);
  EXPECT_EQ(portrait.w, 400);
  EXPECT_EQ(portrait.h, 80);
  // The screen turned: the next frame's layout moves the field, and the keyboard goes with it.
  App::SetScreenSize({960, 540});
  Frames(1);
  const SDL_Rect turned = ScreenKeyboard::area();
  EXPECT_EQ(turned.x, 480 - 200);
  EXPECT_EQ(turned.y, 270 - 100 - 40);
  EXPECT_EQ(turned.w, 400);
  // Closed, it stays where it was told last.
  EventSystem::Key(SDLK_RETURN);
  ASSERT_FALSE(ScreenKeyboard::isOpen());
  App::SetScreenSize({540, 960});
  Frames(1);
  EXPECT_EQ(ScreenKeyboard::area().x, turned.x);
}
