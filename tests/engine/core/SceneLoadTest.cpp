/*
 * Checks that JSON files in a temporary asset folder become live scenes and templates, and that
 * faulty ones are refused whole. Small components and script classes are registered once for the
 * file; the fixture writes a Menu scene that uses them, and the tests load it, press its button
 * and unload it. Scripts, a hook, a callback and a routine append to one shared trace string,
 * which is how the order of events within a frame is compared. Destroyed objects leave lookups at
 * once but are freed only when a frame ends, so the tests run a frame before counting objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptRegistry.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/platform/Assets.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempDir.h"

using namespace engine;

namespace {

// Global, so it outlives a test; the fixture clears it before each one. Entries end in a space,
// which the expected strings must include.
std::string g_trace;

// Stand-ins for UI elements, registered under names of their own.
struct Picture : Component {
  std::string sprite;
  Color color;
};
struct Press : Component {
  // Empty until the binding callback in the factory below delivers an action.
  LoadContext::Action onClick;
};

// Awake and Start leave their mark in the trace, so a test can tell both that a script woke and
// when.
struct Menu : Component {
  int plays = 0;
  void Awake() override { g_trace += "awake:" + gameObject()->name + " "; }
  void Start() override { g_trace += "start:" + gameObject()->name + " "; }
  void Play_OnClick() { ++plays; }
};
struct Card : Component {
  int picks = 0;
  void Pick_OnClick() { ++picks; }
};

// The lambda runs during static initialisation, so the names are known before the first test loads
// a scene. The bool exists only to give that call a place.
const bool kRegistered = [] {
  ComponentRegistry::Register(
      "TestPicture",
      [](GameObject& o, const nlohmann::ordered_json& fields, LoadContext& ctx) -> Component* {
        // The reader notes which fields are asked for, and Finish rejects the rest. Each supported
        // field must therefore be read before Finish, or a correct file would be refused as having
        // an unknown field.
        FieldReader f(fields);
        auto* p = o.AddComponent<Picture>();
        p->sprite = f.String("sprite");
        // A missing image has to fail the load here, with the node's path, and not later when
        // drawing. An empty name means no sprite and is let through.
        if (!p->sprite.empty()) ctx.RequireAsset(p->sprite, "");
        p->color = f.Colour("color");
        f.Finish();
        return p;
      });
  ComponentRegistry::Register(
      "TestPress",
      [](GameObject& o, const nlohmann::ordered_json& fields, LoadContext& ctx) -> Component* {
        FieldReader f(fields);
        auto* b = o.AddComponent<Press>();
        if (f.Has("onClick")) {
          // The callback holds a weak reference, so an action delivered after the component is
          // gone is dropped instead of written to freed memory.
          Ref<Press> self(b);
          ctx.BindHandler(f.String("onClick"), [self](LoadContext::Action a) {
            if (self) self->onClick = std::move(a);
          });
        }
        f.Finish();
        return b;
      });
  // Handlers are either member functions or callables taking the script by reference; files name
  // them as class, dot, handler, such as TestMenu.Play_OnClick.
  ScriptClass<Menu>("TestMenu")
      .Handler("Play_OnClick", &Menu::Play_OnClick)
      .Handler("Reset_OnClick", [](Menu& m) { m.plays = 0; });
  ScriptClass<Card>("TestCard").Handler("Pick_OnClick", &Card::Pick_OnClick);
  return true;
}();

struct Scenes : EngineTest {
  TempDir assets;
  void SetUp() override {
    EngineTest::SetUp();
    g_trace.clear();
    // Assets are looked up in the temporary folder from here on, so this comes before any load.
    Assets::SetOverlay(assets.path);
    // Scene files name the sprite without its extension; the loader adds .png, as the
    // MissingSprite case below shows.
    assets.Write("Sprites/UI/Button.png", "png");
    // Four objects in two roots: Canvas with Button_Play and the inactive Hidden, and Second. The
    // counts and sibling indices in the tests depend on this shape.
    assets.Write("Scenes/Menu.json", R"({"roots": [
      {"name": "Canvas", "rect": {"size": [1080, 1920]},
       "components": {"Script": {"class": "TestMenu"}},
       "children": [
         {"name": "Button_Play",
          "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                   "pos": [0, 100, 2], "size": [600, 160], "scale": [2, 2], "rot": [0, 0, 30]},
          "components": {"TestPicture": {"sprite": "Sprites/UI/Button", "color": "#FF000080"},
                         "TestPress": {"onClick": "TestMenu.Play_OnClick"}}},
         {"name": "Hidden", "active": false}
       ]},
      {"name": "Second"}
    ]})");
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The overlay is reset only after the engine is torn down, and before the temporary folder
    // goes with the fixture.
    Assets::SetOverlay({});
  }
  // Returns the error text, or an empty string when the scene loaded, so callers check for
  // emptiness before searching the message.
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

TEST_F(Scenes, BuiltAtTheStartOfTheNextFrameThenCallbackThenStart) {
  auto* host = GameObject::Create("Host")->AddComponent<Card>();
  // The lambda captures nothing. Its closure is gone after this statement while the coroutine
  // lives on, so a capture would dangle; the global trace does not.
  host->StartRoutine([]() -> Routine {
    for (;;) {
      co_await NextFrame{};
      g_trace += "routine ";
    }
  }());
  Frames(1);
  // The frame above brings the routine to a steady wait; clearing here leaves only the entries of
  // the frame under test.
  g_trace.clear();
  const int hook = Engine::AddHook(EnginePhase::Input, [] { g_trace += "input "; });
  // The call only queues the load, so the scene counts as loading and not yet as loaded until a
  // frame runs.
  SceneManager::LoadSceneAsync("Menu", [] { g_trace += "loaded "; });
  EXPECT_FALSE(SceneManager::IsLoaded("Menu"));
  EXPECT_TRUE(SceneManager::IsLoading("Menu"));
  Frames(1);
  Engine::RemoveHook(hook);
  // Input comes first, then the build wakes the script, the callback sees a finished scene, and
  // only then do Start and waiting routines run. Hidden and Second have no script and leave no
  // entry.
  EXPECT_EQ(g_trace, "input awake:Canvas loaded start:Canvas routine ");
  EXPECT_TRUE(SceneManager::IsLoaded("Menu"));
  ASSERT_NE(GameObject::Find("Button_Play"), nullptr);
  EXPECT_EQ(GameObject::Find("Button_Play")->scene(), SceneManager::GetScene("Menu"));
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);  // inactive
  EXPECT_NE(GameObject::Find("Canvas")->transform().Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("Second")->transform().GetSiblingIndex(), 1);

  const RectTransform& t = GameObject::Find("Button_Play")->transform();
  EXPECT_EQ(t.anchorMin(), (Vec2{0.5f, 0}));
  EXPECT_EQ(t.anchoredPosition(), (Vec2{0, 100}));
  // The anchor is the middle of the canvas's bottom edge, y = -960, so 100 above it is -860. The
  // third number of pos goes straight to local z.
  EXPECT_EQ(t.localPosition(), (Vec3{0, -860, 2}));
  EXPECT_EQ(t.sizeDelta(), (Vec2{600, 160}));
  // The file gives two scale numbers; z falls back to 1.
  EXPECT_EQ(t.localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(t.localEulerAngles(), (Vec3{0, 0, 30}));
  const Picture* picture = t.gameObject()->GetComponent<Picture>();
  // The last two hex digits are alpha: 80 is 128.
  EXPECT_EQ(picture->color, Color::FromRGBA8(255, 0, 0, 128));

  // Unloading: gone at once for handles and lookups, freed at the end of the frame.
  Ref<GameObject> canvas(GameObject::Find("Canvas"));
  const size_t objects = World::objectCount();
  SceneManager::UnloadScene("Menu");
  EXPECT_FALSE(SceneManager::IsLoaded("Menu"));
  EXPECT_FALSE(canvas);
  EXPECT_EQ(GameObject::Find("Button_Play"), nullptr);
  Frames(1);
  // The unloaded scene's four objects are gone; Host, made by code, belongs to another scene and
  // stays.
  EXPECT_EQ(World::objectCount(), objects - 4);
  EXPECT_EQ(World::scenes().size(), 1u);
  SceneManager::UnloadScene("Menu");  // not loaded: nothing happens
}

TEST_F(Scenes, HandlersBindToTheScriptOfTheirClassInTheSameFile) {
  SceneManager::LoadSceneNow("Menu");
  Press* press = GameObject::Find("Button_Play")->GetComponent<Press>();
  Menu* menu = GameObject::Find("Canvas")->GetComponent<Menu>();
  ASSERT_TRUE(press->onClick);
  press->onClick();
  press->onClick();
  EXPECT_EQ(menu->plays, 2);

  // A second copy of the scene binds its button to its own script.
  SceneManager::LoadSceneNow("Menu");
  // Both copies have the same name, so the newer one is taken from the end of the scene list and
  // searched from its own root.
  Scene* second = World::scenes().back();
  Menu* secondMenu = second->roots()[0]->gameObject()->GetComponent<Menu>();
  second->roots()[0]->Find("Button_Play")->gameObject()->GetComponent<Press>()->onClick();
  EXPECT_EQ(secondMenu->plays, 1);
  EXPECT_EQ(menu->plays, 2);

  // Handlers that are not plain member functions bind the same way.
  ScriptRegistry::Find("TestMenu")->handlers.find("Reset_OnClick")->second(*menu);
  EXPECT_EQ(menu->plays, 0);

  // The action outlives its script harmlessly.
  GameObject::Destroy(menu->gameObject());
  // The button is a child of the destroyed Canvas, but its memory lasts until the frame ends, so
  // the pointer can still be followed here. It must not be used after the next line.
  press->onClick();
  Frames(1);
}

TEST_F(Scenes, BadFilesAreErrorsNamingFileAndNodePath) {
  struct Case {
    // Serves as the file name, the scene name and the label of a failure.
    const char* file;
    const char* json;
    std::vector<std::string> expected;  // substrings of the message
  };
  // Most files hold a single root node without a "roots" list, which the loader also accepts. Node
  // paths join names with slashes; a node without a name shows its index among its siblings, so
  // the second child of A is "A/[1]".
  const Case cases[] = {
      {"Malformed", R"({"name": "A", )", {"Scenes/Malformed.json", "JSON"}},
      {"UnknownComponent",
       R"({"name": "A", "children": [{"name": "B", "components": {"Imag": {}}}]})",
       {"Scenes/UnknownComponent.json", "node \"A/B\"", "\"Imag\"", "unknown component"}},
      {"UnknownField",
       R"({"name": "A", "components": {"TestPicture": {"sprit": "x"}}})",
       {"Scenes/UnknownField.json", "node \"A\"", "TestPicture", "unknown field \"sprit\""}},
      {"BadFieldType",
       R"({"name": "A", "components": {"TestPicture": {"color": [1, "red", 0]}}})",
       {"node \"A\"", "\"color\""}},
      {"UnknownNodeField",
       R"({"name": "A", "childs": []})",
       {"node \"A\"", "unknown field \"childs\""}},
      {"UnknownRectField",
       R"({"name": "A", "rect": {"position": [0, 0]}})",
       {"node \"A\": rect", "unknown field \"position\""}},
      {"BadRect", R"({"name": "A", "rect": {"size": [1]}})", {"node \"A\": rect", "\"size\""}},
      {"MissingName",
       R"({"name": "A", "children": [{"name": "B"}, {"rect": {}}]})",
       {"node \"A/[1]\"", "\"name\""}},
      {"UnknownClass",
       R"({"name": "A", "components": {"Script": {"class": "Nobody"}}})",
       {"node \"A\"", "unknown script class \"Nobody\""}},
      {"ScriptField",
       R"({"name": "A", "components": {"Script": {"class": "TestMenu", "x": 1}}})",
       {"node \"A\"", "unknown field \"x\""}},
      {"UnknownHandler",
       R"({"name": "A", "components": {"Script": {"class": "TestMenu"}}, "children": [
           {"name": "B", "components": {"TestPress": {"onClick": "TestMenu.Nope_OnClick"}}}]})",
       {"node \"A/B\"", "TestMenu.Nope_OnClick", "no handler \"Nope_OnClick\""}},
      {"HandlerWithoutScript",
       R"({"name": "A", "components": {"TestPress": {"onClick": "TestCard.Pick_OnClick"}}})",
       {"node \"A\"", "no script of class \"TestCard\""}},
      {"BadHandlerForm",
       R"({"name": "A", "components": {"TestPress": {"onClick": "Pick_OnClick"}}})",
       {"node \"A\"", "Class.Method"}},
      {"MissingSprite",
       R"({"name": "A", "components": {"TestPicture": {"sprite": "Sprites/UI/Nope"}}})",
       {"node \"A\"", "Sprites/UI/Nope.png"}},
      {"ChildrenNotArray", R"({"name": "A", "children": {"name": "B"}})", {"node \"A\"", "array"}},
      {"RootsNotArray", R"({"roots": {"name": "B"}})", {"Scenes/RootsNotArray.json", "roots"}},
  };
  const size_t objects = World::objectCount();
  for (const Case& c : cases) {
    assets.Write(std::string("Scenes/") + c.file + ".json", c.json);
    const std::string message = LoadErrorOf(c.file);
    ASSERT_FALSE(message.empty()) << c.file;
    for (const std::string& part : c.expected)
      EXPECT_NE(message.find(part), std::string::npos) << c.file << ": " << message;
    EXPECT_FALSE(SceneManager::IsLoaded(c.file)) << c.file;
  }
  EXPECT_NE(LoadErrorOf("NoSuchScene").find("Scenes/NoSuchScene.json"), std::string::npos);
  // Objects built before an error was found are freed at the end of a frame, so the count is
  // compared only after one.
  Frames(1);
  EXPECT_EQ(World::objectCount(), objects);  // nothing of a failed file survives
  EXPECT_EQ(World::scenes().size(), 1u);
  // Two of the files contain a valid TestMenu script beside their mistake, so an empty trace shows
  // that waking waits until the whole file has been accepted.
  EXPECT_TRUE(g_trace.empty()) << g_trace;  // and nothing of it woke up
}

TEST_F(Scenes, AsyncLoadErrorIsLoggedAndSkipsTheCallback) {
  bool called = false;
  SceneManager::LoadSceneAsync("NoSuchScene", [&] { called = true; });
  Frames(1);
  EXPECT_FALSE(called);
  // Stops the test if nothing was logged, since the next line reads the first entry.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Scenes/NoSuchScene.json"), std::string::npos) << errors[0];

  // An unload before the build cancels the pending load.
  SceneManager::LoadSceneAsync("Menu", [&] { called = true; });
  SceneManager::UnloadScene("Menu");
  Frames(1);
  EXPECT_FALSE(called);
  EXPECT_FALSE(SceneManager::IsLoaded("Menu"));
}

TEST_F(Scenes, TemplatesInstantiateUnderAParentKeepingTheirLocalValues) {
  // The template is asked for by its file name, Panel, while the object it makes is called
  // Panel_Monster.
  assets.Write("Templates/Panel.json", R"({"name": "Panel_Monster",
      "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "pos": [20, -30],
               "size": [200, 100]},
      "children": [{"name": "Button_Card", "components": {
        "TestPress": {"onClick": "TestCard.Pick_OnClick"}}}]})");
  assets.Write("Templates/Broken.json", R"({"name": "Panel",
      "children": [{"name": "Inner", "components": {"Bogus": {}}}]})");
  SceneManager::LoadSceneNow("Menu");
  GameObject* canvas = GameObject::Find("Canvas");
  // Added before the first panel is made, because binding TestCard.Pick_OnClick needs a live
  // script of that class.
  Card* card = canvas->AddComponent<Card>();  // the screen's script that owns the panels

  GameObject* panel = Templates::Instantiate("Panel", &canvas->transform());
  EXPECT_EQ(panel->transform().parent(), &canvas->transform());
  EXPECT_EQ(panel->scene(), canvas->scene());
  EXPECT_EQ(panel->transform().anchoredPosition(), (Vec2{20, -30}));
  // The anchor is the canvas's top-left corner, (-540, 960); adding (20, -30) gives (-520, 930).
  EXPECT_EQ(panel->transform().localPosition(), (Vec3{-520, 930, 0}));
  panel->transform().Find("Button_Card")->gameObject()->GetComponent<Press>()->onClick();
  EXPECT_EQ(card->picks, 1);  // bound through the destination scene
  GameObject* again = Templates::Instantiate("Panel", &canvas->transform());
  EXPECT_NE(again, panel);
  // The scene's own Button_Play and Hidden plus two panels.
  EXPECT_EQ(canvas->transform().childCount(), 4u);

  const size_t children = canvas->transform().childCount();
  try {
    Templates::Instantiate("Broken", &canvas->transform());
    ADD_FAILURE() << "no error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Templates/Broken.json: node \"Panel/Inner\""),
              std::string::npos)
        << e.what();
  }
  // The error sits in a nested node, yet the outer Panel must not stay behind under the canvas
  // either.
  EXPECT_EQ(canvas->transform().childCount(), children);
  EXPECT_THROW(Templates::Instantiate("Missing", nullptr), LoadError);
  GameObject* loose = Templates::Instantiate("Panel", nullptr);
  // Without a parent there is no destination scene, so the object goes to the runtime scene.
  EXPECT_EQ(loose->scene(), &World::runtimeScene());
}
