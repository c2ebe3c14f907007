#include <gtest/gtest.h>

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/core/Templates.h"
#include "engine/platform/Assets.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {

// A text stand-in and a press stand-in with a handler field, registered under names of their own.
struct Label : Component {
  std::string text;
};
struct Tap : Component {
  // Stays empty until a handler is bound, so the tests read its truth value to tell a wired button
  // from an unwired one.
  LoadContext::Action onClick;
};

// A screen script that declares the objects it uses.
struct Screen : Component {
  // Raw pointers and Ref members are both bindable. Destroying the target empties a Ref, but a raw
  // pointer keeps its old address and must not be read once the object's memory has gone.
  Label* label_Title = nullptr;
  Ref<GameObject> game_object_Panel;
  RectTransform* rect_transform_Deep = nullptr;
  Ref<Label> label_Deep;
  // Counts presses from whichever buttons name this script's handler, so two wired template copies
  // add to the same total.
  int presses = 0;
  void Press_OnClick() { ++presses; }
};
struct Broken : Component {
  Label* label_Missing = nullptr;
};
struct Mistyped : Component {
  Tap* tap_Title = nullptr;  // the object is a label, not a press
};
struct Unsure : Component {
  Label* label_Item = nullptr;  // two objects carry this name
};

// The lambda runs during static initialization, so the names exist before a test loads a scene.
// The bool only gives that call something to initialize.
const bool kRegistered = [] {
  ComponentRegistry::Register(
      "WiringLabel", [](GameObject& o, const nlohmann::ordered_json& fields, LoadContext&) {
        FieldReader f(fields);
        auto* l = o.AddComponent<Label>();
        l->text = f.String("text");
        f.Finish();
        return static_cast<Component*>(l);
      });
  ComponentRegistry::Register(
      "WiringTap", [](GameObject& o, const nlohmann::ordered_json& fields, LoadContext& ctx) {
        FieldReader f(fields);
        auto* t = o.AddComponent<Tap>();
        if (f.Has("onClick")) {
          // The action arrives through a callback, so the callback holds a weak handle instead of
          // the raw pointer and drops the action if the component has been destroyed by then.
          Ref<Tap> self(t);
          ctx.BindHandler(f.String("onClick"), [self](LoadContext::Action a) {
            if (self) self->onClick = std::move(a);
          });
        }
        f.Finish();
        return static_cast<Component*>(t);
      });
  // A reference may be a bare name or a path, and a path need not start at the top: the third and
  // fourth entries reach the same Text_Item, one through Panel_Main and one from Panel_Inner.
  // Order shows in errors: with that object absent, the third entry is the one reported.
  ScriptClass<Screen>("WiringScreen")
      .Reference("Text_Title", &Screen::label_Title)
      .Reference("Panel_Main", &Screen::game_object_Panel)
      .Reference("Panel_Main/Panel_Inner/Text_Item", &Screen::rect_transform_Deep)
      .Reference("Panel_Inner/Text_Item", &Screen::label_Deep)
      .Handler("Press_OnClick", &Screen::Press_OnClick);
  ScriptClass<Broken>("WiringBroken").Reference("Text_Missing", &Broken::label_Missing);
  ScriptClass<Mistyped>("WiringMistyped").Reference("Text_Title", &Mistyped::tap_Title);
  ScriptClass<Unsure>("WiringUnsure").Reference("Text_Item", &Unsure::label_Item);
  return true;
}();

// A screen whose names repeat in another scene loaded beside it, as overlays do.
std::string ScreenScene(const std::string& script, const std::string& title) {
  // Both arguments are spliced into the JSON unescaped, so they must not contain quotes or
  // backslashes. The tree holds two Text_Item nodes, one directly in Panel_Main and one in
  // Panel_Inner, which makes the bare name ambiguous while Panel_Inner/Text_Item names one.
  // Panel_Main is inactive so that binding has to look inside inactive objects.
  return R"({"roots": [{"name": "Canvas", "components": {"Script": {"class": ")" + script +
         R"("}}, "children": [
      {"name": "Text_Title", "components": {"WiringLabel": {"text": ")" +
         title + R"("}}},
      {"name": "Panel_Main", "active": false, "children": [
        {"name": "Text_Item", "components": {"WiringLabel": {"text": "outer"}}},
        {"name": "Panel_Inner", "children": [
          {"name": "Text_Item", "components": {"WiringLabel": {"text": "inner"}}}]}]}]}]})";
}

struct Wiring : EngineTest {
  TempDir assets;
  void SetUp() override {
    EngineTest::SetUp();
    Assets::SetOverlay(assets.path);
    // Button_Go has no rect and no onClick here. Later checks rely on both: its size reads 100 by
    // 100 unless a copy overrides it, and its action stays empty unless a copy binds one.
    assets.Write("Templates/Panel_Hud.json", R"({"name": "Panel_Hud",
      "rect": {"pos": [10, 20], "size": [300, 100]},
      "children": [
        {"name": "Text_Caption", "components": {"WiringLabel": {"text": "caption"}}},
        {"name": "Panel_Row", "children": [
          {"name": "Button_Go", "components": {"WiringTap": {}}}]}]})");
  }
  void TearDown() override {
    // The base teardown runs while the overlay is still set. The overlay is cleared before the
    // TempDir member is destroyed, so the asset path is not left pointing at the temporary folder.
    EngineTest::TearDown();
    Assets::SetOverlay({});
  }
  // Returns an empty string when the load succeeds, so a scene that wrongly loads fails the
  // caller's text comparison. Exceptions other than LoadError pass through to the test.
  std::string LoadErrorOf(const std::string& scene) {
    try {
      SceneManager::LoadSceneNow(scene);
    } catch (const LoadError& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace

TEST_F(Wiring, ReferencesResolveInTheScriptsOwnSceneInactiveOnesToo) {
  // The other scene is loaded first and holds objects of the same names.
  assets.Write("Scenes/Other.json", ScreenScene("WiringScreen", "other"));
  assets.Write("Scenes/Mine.json", ScreenScene("WiringScreen", "mine"));
  SceneManager::LoadSceneNow("Other");
  SceneManager::LoadSceneNow("Mine");
  Screen* screen = nullptr;
  for (RectTransform* root : SceneManager::GetScene("Mine")->roots())
    if (!screen) screen = root->gameObject()->GetComponent<Screen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->label_Title, nullptr);
  EXPECT_EQ(screen->label_Title->text, "mine");
  ASSERT_TRUE(screen->game_object_Panel);
  EXPECT_FALSE(screen->game_object_Panel->activeSelf());
  EXPECT_EQ(screen->game_object_Panel->scene(), SceneManager::GetScene("Mine"));
  ASSERT_TRUE(screen->label_Deep);
  EXPECT_EQ(screen->label_Deep->text, "inner");
  // The full path and the shorter one must end at the same object, not merely at two labels with
  // equal text.
  EXPECT_EQ(screen->rect_transform_Deep, &screen->label_Deep->transform());
  // Weak references let go when their object goes.
  GameObject::Destroy(screen->game_object_Panel.get());
  // Both handles are empty before a frame has passed. label_Deep empties too because its object is
  // a descendant of the destroyed panel.
  EXPECT_FALSE(screen->game_object_Panel);
  EXPECT_FALSE(screen->label_Deep);
  Frames(1);
}

TEST_F(Wiring, AWrongReferenceFailsTheLoadNamingFileNodeAndReference) {
  assets.Write("Scenes/Broken.json", ScreenScene("WiringBroken", "x"));
  assets.Write("Scenes/Mistyped.json", ScreenScene("WiringMistyped", "x"));
  assets.Write("Scenes/Unsure.json", ScreenScene("WiringUnsure", "x"));
  // Text_Missing exists in a loaded scene, but not in the file being built.
  assets.Write("Scenes/Elsewhere.json",
               R"({"name": "Text_Missing", "components": {"WiringLabel": {}}})");
  // This scene stays loaded through the cases below, so a lookup that strayed outside the file
  // being built would find Text_Missing and the Broken case would not fail.
  SceneManager::LoadSceneNow("Elsewhere");
  const struct {
    const char* scene;
    const char* expected;
  } cases[] = {
      {"Broken",
       "Scenes/Broken.json: node \"Canvas\": WiringBroken reference \"Text_Missing\": no such "
       "object in this file"},
      {"Mistyped",
       "Scenes/Mistyped.json: node \"Canvas\": WiringMistyped reference \"Text_Title\": the "
       "object lacks its Tap element"},
      {"Unsure",
       "Scenes/Unsure.json: node \"Canvas\": WiringUnsure reference \"Text_Item\": 2 objects "
       "match; give a path that names one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    // The whole message is compared, so a change of wording in the loader has to be repeated in
    // the table above.
    EXPECT_EQ(LoadErrorOf(c.scene), c.expected);
    // A failed load must not leave the scene registered as loaded.
    EXPECT_FALSE(SceneManager::IsLoaded(c.scene));
  }
  Frames(1);
}

// Adding a script by code does not fill its references; BindReferences has to be called once the
// objects exist. The first call fails because Panel_Inner is still empty. The message carries no
// file or node prefix, since no scene file is being loaded.
TEST_F(Wiring, ScriptsAddedByCodeBindOverTheirOwnScene) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject::Create("Text_Title", root)->AddComponent<Label>()->text = "by code";
  GameObject* panel = GameObject::Create("Panel_Main", root);
  GameObject::Create("Panel_Inner", panel);
  auto* screen = root->AddComponent<Screen>();
  try {
    SceneLoader::BindReferences(*screen, "WiringScreen");
    ADD_FAILURE() << "Text_Item is missing and must be reported";
  } catch (const LoadError& e) {
    EXPECT_STREQ(e.what(),
                 "WiringScreen reference \"Panel_Main/Panel_Inner/Text_Item\": no such object in "
                 "this file");
  }
  GameObject::Create("Text_Item", panel->transform().Find("Panel_Inner")->gameObject())
      ->AddComponent<Label>()
      ->text = "inner";
  // Binding the same script again after a failed attempt is allowed and fills the references once
  // the missing object is there.
  SceneLoader::BindReferences(*screen, "WiringScreen");
  EXPECT_EQ(screen->label_Title->text, "by code");
  EXPECT_EQ(screen->label_Deep->text, "inner");
  Frames(1);
}

// Places Panel_Hud three times under one canvas: the first copy changes position, caption and
// handler, the second is only switched off, and the third renames nodes, resizes the button and
// binds its handler.
TEST_F(Wiring, ASceneFilePlacesTemplatesWithOverrides) {
  assets.Write("Scenes/Hud.json", R"({"roots": [{"name": "Canvas",
    "components": {"Script": {"class": "WiringScreen"}},
    "children": [
      {"name": "Text_Title", "components": {"WiringLabel": {"text": "t"}}},
      {"name": "Panel_Main", "children": [{"name": "Panel_Inner", "children": [
        {"name": "Text_Item", "components": {"WiringLabel": {}}}]}]},
      {"template": "Panel_Hud", "name": "Panel_HudA", "rect": {"pos": [-50, 0]},
       "texts": {"Text_Caption": "Boss\nボス"},
       "fields": {"Panel_Row/Button_Go": {"WiringTap.onClick": "WiringScreen.Press_OnClick"}}},
      {"template": "Panel_Hud", "active": false},
      {"template": "Panel_Hud", "name": "Panel_HudC",
       "names": {"Panel_Row": "Panel_RowC", "Panel_Row/Button_Go": "Button_GoC"},
       "rects": {"Panel_Row/Button_Go": {"size": [96, 96]}},
       "fields": {"Panel_Row/Button_Go": {"WiringTap.onClick": "WiringScreen.Press_OnClick"}}}]}]})");
  SceneManager::LoadSceneNow("Hud");
  RectTransform* canvas = SceneManager::GetScene("Hud")->roots().front();
  RectTransform* a = canvas->Find("Panel_HudA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->anchoredPosition(), (Vec2{-50, 0}));  // the given field replaced
  EXPECT_EQ(a->sizeDelta(), (Vec2{300, 100}));       // the others kept
  EXPECT_EQ(a->Find("Text_Caption")->gameObject()->GetComponent<Label>()->text, "Boss\nボス");
  Tap* go = a->Find("Panel_Row/Button_Go")->gameObject()->GetComponent<Tap>();
  ASSERT_TRUE(go->onClick);
  go->onClick();
  // The handler string names a class and a method; the press must reach the Screen on this scene's
  // canvas.
  EXPECT_EQ(canvas->gameObject()->GetComponent<Screen>()->presses, 1);
  // The second copy keeps the template's own names and values.
  RectTransform* b = canvas->Find("Panel_Hud");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(b->Find("Text_Caption")->gameObject()->GetComponent<Label>()->text, "caption");
  // The handler given to the first copy must not leak into this one.
  EXPECT_FALSE(b->Find("Panel_Row/Button_Go")->gameObject()->GetComponent<Tap>()->onClick);
  // A copy renames its nodes; the other overrides still name them by the template's names.
  RectTransform* c = canvas->Find("Panel_HudC");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Find("Panel_Row"), nullptr);
  // The rects and fields overrides were keyed by Panel_Row/Button_Go, yet they land on the node
  // now found as Panel_RowC/Button_GoC.
  RectTransform* goC = c->Find("Panel_RowC/Button_GoC");
  ASSERT_NE(goC, nullptr);
  EXPECT_EQ(goC->sizeDelta(), (Vec2{96, 96}));
  ASSERT_TRUE(goC->gameObject()->GetComponent<Tap>()->onClick);
  goC->gameObject()->GetComponent<Tap>()->onClick();
  // The count goes from 1 to 2 because both copies press the same Screen.
  EXPECT_EQ(canvas->gameObject()->GetComponent<Screen>()->presses, 2);
  EXPECT_EQ(b->Find("Panel_Row/Button_Go")->sizeDelta(), (Vec2{100, 100}));  // the file's own
  Frames(1);
}

// A template may place another; a copy of the outer one reaches into the inner one by path and
// may add the components its own screen needs (its script) to the root.
TEST_F(Wiring, CopiesReachIntoTemplatesPlacedByTemplates) {
  assets.Write("Templates/Panel_Outer.json", R"({"name": "Panel_Outer", "children": [
    {"template": "Panel_Hud", "name": "Panel_Hud1", "names": {"Text_Caption": "Text_Caption1"}}]})");
  // Paths go by the names the outer template gives its inner copy.
  assets.Write("Scenes/Outer.json", R"({"roots": [
    {"template": "Panel_Outer", "name": "Canvas",
     "components": {"Script": {"class": "WiringUnsure"}},
     "names": {"Panel_Hud1/Text_Caption1": "Text_Item"},
     "texts": {"Panel_Hud1/Text_Caption1": "outer copy"},
     "rects": {"Panel_Hud1/Panel_Row/Button_Go": {"pos": [5, 6]}}}]})");
  SceneManager::LoadSceneNow("Outer");
  RectTransform* canvas = SceneManager::GetScene("Outer")->roots().front();
  auto* script = canvas->gameObject()->GetComponent<Unsure>();
  ASSERT_NE(script, nullptr);
  // The caption is renamed twice: Text_Caption becomes Text_Caption1 in the outer template, then
  // Text_Item in the scene. The script's reference resolves against the final name, while the
  // texts override is still keyed by Text_Caption1.
  ASSERT_NE(script->label_Item, nullptr);  // bound to the renamed inner caption
  EXPECT_EQ(script->label_Item->text, "outer copy");
  EXPECT_EQ(canvas->Find("Panel_Hud1/Panel_Row/Button_Go")->anchoredPosition(), (Vec2{5, 6}));
  // Only pos was overridden, so the size keeps its default.
  EXPECT_EQ(canvas->Find("Panel_Hud1/Panel_Row/Button_Go")->sizeDelta(), (Vec2{100, 100}));
  Frames(1);
}

TEST_F(Wiring, BadTemplateInstancesFailNamingTheNode) {
  // A template that places itself; the load must end with the nesting limit error instead of
  // recursing without end.
  assets.Write("Templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  assets.Write("Templates/Panel_Outer.json", R"({"name": "Panel_Outer",
    "components": {"WiringLabel": {}}, "children": [{"template": "Panel_Hud", "name": "Panel_Hud1"}]})");
  // Each instance is pasted as the sole child of Canvas. The expected text is a fragment, because
  // the full message also holds the file and node path.
  const struct {
    const char* instance;
    const char* expected;
  } cases[] = {
      {R"({"template": "Nowhere"})", "Templates/Nowhere.json: template not found"},
      {R"({"template": "Panel_Hud", "texts": {"Panel_Row/Text_None": "x"}})",
       "has no node \"Panel_Row/Text_None\""},
      {R"({"template": "Panel_Hud", "texts": {"Panel_Row": "x"}})", "shows no text"},
      {R"({"template": "Panel_Hud", "fields": {"Text_Caption": {"WiringTap.onClick": "x"}}})",
       "has no WiringTap"},
      {R"({"template": "Panel_Hud", "colour": "#FFF"})", "unknown field \"colour\""},
      {R"({"template": "Panel_Hud", "names": {"Panel_Row/Button_None": "B"}})",
       "has no node \"Panel_Row/Button_None\""},
      {R"({"template": "Panel_Hud", "names": {"Panel_Row": 3}})", "must be a name"},
      {R"({"template": "Panel_Hud", "rects": {"Text_Caption": [0, 0]}})",
       "a rect override must be a JSON object"},
      {R"({"template": "Panel_Hud", "rects": {"Text_Caption": {"pos": "left"}}})", "pos"},
      {R"({"template": "Panel_Outer", "components": {"WiringLabel": {}}})",
       "has a WiringLabel already"},
      {R"({"template": "Panel_Outer", "texts": {"Panel_Hud1/Text_None": "x"}})",
       "has no node \"Panel_Hud1/Text_None\""},
      {R"({"template": "Loop"})", "templates nest deeper than 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instance);
    assets.Write("Scenes/Bad.json", std::string(R"({"roots": [{"name": "Canvas", "children": [)") +
                                        c.instance + "]}]}");
    // Cases share template names, so cached templates are dropped to make each load start from the
    // files on disk.
    Templates::ClearCache();
    const std::string error = LoadErrorOf("Bad");
    // The slash after Canvas matters: the error must name the template instance below the canvas,
    // not the canvas itself.
    EXPECT_NE(error.find("Scenes/Bad.json: node \"Canvas/"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_FALSE(SceneManager::IsLoaded("Bad"));
  }
  Frames(1);
}
