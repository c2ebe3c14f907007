/*
 * These tests follow asset packs from declaration to arrival and check what the sprite, audio and
 * font code does with files that are still on their way. The fixture points file lookup at an
 * empty temporary folder, so a file can be found there only once a test has copied it in. The
 * usual order is to declare the packs, ask for a pending file, land the files, report the pack as
 * arrived and then run a frame. That frame matters because arrival work is queued and done at a
 * frame's start, not inside the arrival call.
 */
#include "engine/platform/AssetPacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Assets.h"
#include "engine/render/SpriteStore.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/TempDir.h"

namespace {

using engine::AssetPacks;
namespace fs = std::filesystem;

AssetPacks::Pack PackOf(std::string name, uint64_t bytes, std::vector<std::string> files) {
  AssetPacks::Pack p;
  p.name = std::move(name);
  p.bytes = bytes;
  p.files = std::move(files);
  return p;
}

// The folder is a member, so it is made before SetUp and removed after TearDown, which means
// lookup never points at a deleted folder.
struct AssetPacksTest : EngineTest {
  TempDir overlay;
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::SetOverlay(overlay.path);
    engine::Assets::SetPackagedRootsForTests(false);  // only what a test puts there exists
  }
  void TearDown() override {
    // Audio is closed while the overlay is still in place. Tests that never opened it pass through
    // here too.
    engine::Audio::Close();
    engine::Assets::SetPackagedRootsForTests(true);
    engine::Assets::SetOverlay({});
    EngineTest::TearDown();
  }
  // A packaged file landing: copied from the committed assets into the overlay.
  void Land(const std::string& file) const {
    const fs::path to = overlay.path / file;
    // copy_file makes no parent folders, so they are created first for names such as
    // Sprites/UI/Panel.png.
    fs::create_directories(to.parent_path());
    // A name missing from the committed assets makes copy_file throw, so the test fails here and
    // not at some later check.
    fs::copy_file(fs::path(JEWELKIN_SOURCE_ASSETS) / file, to,
                  fs::copy_options::overwrite_existing);
  }
};

TEST_F(AssetPacksTest, AFileIsReadyOnceItsPackAndEveryPackBeforeItHaveLanded) {
  EXPECT_TRUE(AssetPacks::AllArrived());  // the desktop: nothing declared, everything ready
  EXPECT_FLOAT_EQ(AssetPacks::Fraction(), 1.f);
  AssetPacks::DeclareFromJson(
      R"([{"name":"fonts","bytes":300,"files":["Fonts/A.ttc"]},
          {"name":"more","bytes":100,"files":["Scenes/Map.json","Sounds/Loop.ogg"]}])");
  EXPECT_TRUE(AssetPacks::ReadyFor("Scenes/Login.json"));  // in no pack: here from the start
  EXPECT_FALSE(AssetPacks::Pending("Scenes/Login.json"));
  EXPECT_TRUE(AssetPacks::Pending("Sounds/Loop.ogg"));
  EXPECT_FALSE(AssetPacks::ReadyFor("Scenes/Map.json"));

  // Only the 150 counts towards the 300 + 100 declared bytes, giving 0.375. Taking the later 100
  // as the new value would give 0.25, and adding it would give 0.625.
  AssetPacks::Progress("fonts", 150);
  AssetPacks::Progress("fonts", 100);  // late news of less changes nothing
  AssetPacks::Progress("nothing", 5);
  EXPECT_FLOAT_EQ(AssetPacks::Fraction(), 150.f / 400.f);

  AssetPacks::Arrived("more");  // the later pack first: its screen still waits for the fonts
  // Pending looks at the file's own pack alone, while ReadyFor also needs the packs declared
  // before it, so the two answers differ here.
  EXPECT_FALSE(AssetPacks::Pending("Scenes/Map.json"));
  EXPECT_FALSE(AssetPacks::ReadyFor("Scenes/Map.json"));
  EXPECT_FALSE(AssetPacks::AllArrived());
  AssetPacks::Arrived("fonts");
  EXPECT_TRUE(AssetPacks::ReadyFor("Scenes/Map.json"));
  EXPECT_TRUE(AssetPacks::AllArrived());
  // Arrival counts a pack in full, although the last progress for the fonts stood at 150 of 300.
  EXPECT_FLOAT_EQ(AssetPacks::Fraction(), 1.f);
}

TEST_F(AssetPacksTest, ABadListFromThePageIsRefusedAndDeclaresNothing) {
  // Each why is a part of the expected message. The blank-filled case is a valid empty array of
  // 1,048,578 bytes, so only its size can refuse it, and the 200 nested arrays are well formed
  // too, so only their depth can.
  const struct {
    std::string json, why;
  } cases[] = {
      {"[{\"name\":\"a\"", "not JSON"},
      {R"({"name":"a"})", "not an array"},
      {R"([{"name":"a","files":[]}])", "needs a name"},
      {R"([{"name":"a","bytes":-1,"files":[]}])", "needs a name"},
      {R"([{"name":"","bytes":1,"files":[]}])", "empty or given twice"},
      {R"([{"name":"a","bytes":1,"files":[]},{"name":"a","bytes":1,"files":[]}])", "given twice"},
      {R"([{"name":"a","bytes":1,"files":[3]}])", "no string"},
      {"[" + std::string(1 << 20, ' ') + "]", "over 1 MB"},
      {std::string(200, '[') + std::string(200, ']'), "not JSON"},
  };
  for (const auto& c : cases) {
    // The list is declared anew for each case, so a refusal that had cleared it shows up in that
    // case's last check.
    AssetPacks::Declare({PackOf("before", 1, {"Scenes/Kept.json"})});
    try {
      AssetPacks::DeclareFromJson(c.json);
      // The text is cut to 60 characters so that the case of over 1 MB does not flood the report.
      ADD_FAILURE() << "accepted " << c.json.substr(0, 60);
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    EXPECT_TRUE(AssetPacks::Pending("Scenes/Kept.json")) << c.why;  // the old list stands
  }
}

TEST_F(AssetPacksTest, ArrivalHooksRunOnceAtTheStartOfTheNextFrame) {
  // Hooks stay for the whole run: this one writes to a list that lives as long.
  static std::vector<std::string> seen;
  seen.clear();
  // The static initialiser runs once per process, so repeating the test does not add a second hook
  // that would record each name twice.
  static const bool hooked = [] {
    AssetPacks::AddArrivalHook([](const AssetPacks::Pack& p) { seen.push_back(p.name); });
    return true;
  }();
  (void)hooked;
  AssetPacks::Declare({PackOf("a", 1, {"x"}), PackOf("b", 1, {"y"})});
  // The hook is due for b although a, declared before it, is still missing: hooks do not wait for
  // the earlier packs as ReadyFor does.
  AssetPacks::Arrived("b");
  AssetPacks::Arrived("b");
  AssetPacks::Arrived("unknown");
  EXPECT_TRUE(seen.empty());
  Frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"b"});
  Frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"b"});
  AssetPacks::Declare({});  // a new list forgets the old one's packs
  AssetPacks::Arrived("a");
  Frames(1);
  EXPECT_EQ(seen, std::vector<std::string>{"b"});
}

TEST_F(AssetPacksTest, APictureAskedForBeforeItsPackLandsIsFilledInPlace) {
  Land("Sprites/UI/Panel.png");
  AssetPacks::Declare(
      {PackOf("more", 1, {"Sprites/Background/boss_1.png", "Sprites/Icon/Gem.png"})});
  // A pending picture yields a blank sprite with no texture and zero size instead of an error.
  const engine::SpriteRef early = engine::SpriteStore::Get("Sprites/Background/boss_1");
  ASSERT_TRUE(early);
  EXPECT_EQ(early->texture, nullptr);
  EXPECT_EQ(early->width, 0);
  EXPECT_TRUE(engine::SpriteStore::Exists("Sprites/Background/boss_1"));
  engine::SpriteStore::Preload({"Sprites/UI/Panel", "Sprites/Icon/Gem"});  // one here, one coming
  const engine::SpriteRef gem = engine::SpriteStore::Get("Sprites/Icon/Gem");
  EXPECT_EQ(gem->texture, nullptr);
  EXPECT_NE(engine::SpriteStore::Get("Sprites/UI/Panel")->texture, nullptr);
  // A picture in no pack and in no folder is still an error.
  EXPECT_THROW(engine::SpriteStore::Get("Sprites/Icon/Nothing"), engine::SpriteError);

  // The files must be in place before the frame that follows the arrival, as that is when the
  // waiting sprites are filled.
  Land("Sprites/Background/boss_1.png");
  Land("Sprites/Icon/Gem.png");
  AssetPacks::Arrived("more");
  Frames(1);
  // It is the same object as before, so code holding the early reference sees the picture without
  // asking again.
  EXPECT_EQ(engine::SpriteStore::Get("Sprites/Background/boss_1"), early);
  EXPECT_NE(early->texture, nullptr);
  EXPECT_GT(early->width, 500);
  EXPECT_NE(gem->texture, nullptr);
  EXPECT_GT(gem->width, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(AssetPacksTest, APictureWhosePackLandsWithoutItIsReportedAndStaysBlank) {
  AssetPacks::Declare({PackOf("more", 1, {"Sprites/Icon/Gem.png"})});
  const engine::SpriteRef gem = engine::SpriteStore::Get("Sprites/Icon/Gem");
  AssetPacks::Arrived("more");
  // A second frame shows that the missing picture is reported once and not again on every frame.
  Frames(2);
  EXPECT_EQ(gem->texture, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Sprites/Icon/Gem"), std::string::npos) << errors[0];
}

TEST_F(AssetPacksTest, SoundsStillComingOpenTheServiceAndPlayOnceTheyLand) {
  Land("Sounds/Tap.ogg");
  Land("Sounds/MenuLoop.ogg");
  AssetPacks::Declare({PackOf("more", 1, {"Sounds/Hit.ogg", "Sounds/BattleLoop.ogg"})});
  std::vector<std::string> warnings;
  engine::Log::SetListenerForTests([&](engine::LogLevel level, std::string_view m) {
    if (level != engine::LogLevel::Info) warnings.emplace_back(m);
  });
  // Opening must succeed although two of the four catalogue names have no file yet.
  ASSERT_TRUE(engine::Audio::Open(engine::Audio::Backend::Null,
                                  {{"Tap", "Hit"}, {"MenuLoop", "BattleLoop"}}));
  EXPECT_TRUE(engine::Audio::PlayMusic("MenuLoop"));
  EXPECT_FALSE(engine::Audio::PlayMusic("BattleLoop"));  // on its way: quietly not yet
  EXPECT_FALSE(engine::Audio::PlayEffect("Hit"));
  EXPECT_TRUE(engine::Audio::PlayEffect("Tap"));
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_FALSE(engine::Audio::PlayEffect("Nothing"));  // not in the catalogue: still said
  EXPECT_EQ(warnings.size(), 1u);

  Land("Sounds/Hit.ogg");
  Land("Sounds/BattleLoop.ogg");
  AssetPacks::Arrived("more");
  Frames(1);
  EXPECT_TRUE(engine::Audio::PlayMusic("BattleLoop"));
  EXPECT_TRUE(engine::Audio::PlayEffect("Hit"));
  EXPECT_GT(engine::Audio::effectSeconds("Hit"), 0);
  // The count is still the one from the unknown name: landing and playing the late sounds added no
  // warning.
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AssetPacksTest, TheWholeFacesTakeOverOnlyWhenAskedAfterAFontPackLanded) {
  engine::Assets::SetPackagedRootsForTests(true);  // the build's fonts
  engine::Text* text = nullptr;
  engine::GameObject* o = engine::GameObject::Create("Text");
  text = o->AddComponent<engine::Text>();
  o->transform().set_sizeDelta({400, 100});
  text->set_text("Jewelkin 宝石");
  ASSERT_FALSE(text->quads().empty());
  // Taken after the first layout, so the later comparisons measure the swap alone.
  const unsigned before = engine::GlyphAtlas::generation();

  AssetPacks::Declare({PackOf("look", 1, {"Sprites/Icon/Gem.png"}),
                       PackOf("fonts", 1, {"Fonts/NotoSansCJK-Regular.ttc"})});
  AssetPacks::Arrived("look");
  Frames(1);
  EXPECT_FALSE(engine::FontLibrary::SwapInArrivedFaces());  // no face in that pack
  AssetPacks::Arrived("fonts");
  EXPECT_FALSE(engine::FontLibrary::SwapInArrivedFaces());  // not before its hooks ran
  Frames(1);
  EXPECT_EQ(engine::GlyphAtlas::generation(), before);  // nothing changes by itself
  EXPECT_TRUE(engine::FontLibrary::SwapInArrivedFaces());
  EXPECT_FALSE(engine::FontLibrary::SwapInArrivedFaces());  // once
  EXPECT_EQ(engine::GlyphAtlas::generation(), before + 1);
  // This must be checked before quads() is called, since laying the text out again opens faces, as
  // the last check shows.
  EXPECT_EQ(engine::FontLibrary::OpenFaceCount(), 0u);
  // The text lays out again on glyphs of the new atlas pages, not the freed ones.
  const auto& quads = text->quads();
  ASSERT_FALSE(quads.empty());
  bool drawn = false;
  // One textured quad is enough; the loop does not require a texture on each of them.
  for (const auto& q : quads) drawn |= q.texture != nullptr;
  EXPECT_TRUE(drawn);
  EXPECT_GT(engine::FontLibrary::OpenFaceCount(), 0u);
}

}  // namespace
