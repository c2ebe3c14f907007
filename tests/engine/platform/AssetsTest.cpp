/*
 * Checks how Assets turns an asset path without an extension into a file, reads it as text, JSON
 * or bytes, and judges UTF-8. The fixture puts a temporary folder in front of the packaged assets,
 * so a test writes files there and then asks for them by asset path. Failed reads throw
 * AssetError, whose message ErrorOf hands back for checking.
 */
#include <gtest/gtest.h>

#include "engine/platform/Assets.h"
#include "tests/engine/TempDir.h"

using engine::AssetError;
using engine::Assets;

namespace {
struct AssetsTest : ::testing::Test {
  TempDir overlay;
  void SetUp() override { Assets::SetOverlay(overlay.path); }
  // TearDown runs before the fixture's members are destroyed, so Assets stops pointing at the
  // folder while overlay is still alive.
  void TearDown() override { Assets::SetOverlay({}); }
};

// Gives the message of an AssetError, or "" when f finishes normally; an exception of another type
// passes through and fails the test.
template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const AssetError& e) {
    return e.what();
  }
  return "";
}
}  // namespace

TEST_F(AssetsTest, ExtensionFollowsTheKindOfAsset) {
  struct Case {
    const char* path;
    const char* ext;
  };
  const Case cases[] = {{"Text/Monsters", ".txt"},
                        {"Sprites/Icon/Gem", ".png"},
                        {"Templates/Panel", ".json"},
                        {"Scenes/Login", ".json"},
                        {"EmojiData/EmojiData", ".json"},
                        {"Fonts/NotoSansCJK-Bold", ".ttc"},
                        {"Other/Thing", ""}};
  for (const Case& c : cases) EXPECT_EQ(Assets::ExtensionFor(c.path), c.ext) << c.path;

  overlay.Write("Sprites/Icon/Gem.png", "png");
  overlay.Write("Text/Monsters.txt", "rows");
  // An empty extension falls back to the one for the kind, and the dot is optional: "png" and
  // ".png" name the same file.
  EXPECT_EQ(Assets::Resolve("Sprites/Icon/Gem", ""), overlay.path / "Sprites/Icon/Gem.png");
  EXPECT_EQ(Assets::Resolve("Sprites/Icon/Gem", "png"), overlay.path / "Sprites/Icon/Gem.png");
  EXPECT_EQ(Assets::Resolve("Sprites/Icon/Gem", ".png"), overlay.path / "Sprites/Icon/Gem.png");
  // An extension that is given is not replaced by the default: Gem.png exists, yet asking for
  // ".txt" finds nothing.
  EXPECT_FALSE(Assets::Exists("Sprites/Icon/Gem", ".txt"));
  EXPECT_TRUE(Assets::Exists("Text/Monsters", ".txt"));
}

// The overlay replaces packaged files of the same path and falls through for the rest.
TEST_F(AssetsTest, OverlayComesBeforeThePackagedRoots) {
  // Taken before the overlay holds this font, so it records the packaged path that must come back
  // once the overlay is removed.
  const auto packaged = Assets::Resolve("Fonts/NotoSansCJK-Regular", ".ttc");
  ASSERT_TRUE(packaged.has_value());
  EXPECT_EQ(packaged->parent_path(), std::filesystem::path(JEWELKIN_BUILD_ASSETS) / "Fonts");
  overlay.Write("Fonts/NotoSansCJK-Regular.ttc", "replacement");
  EXPECT_EQ(Assets::Resolve("Fonts/NotoSansCJK-Regular", ".ttc"),
            overlay.path / "Fonts/NotoSansCJK-Regular.ttc");
  EXPECT_EQ(Assets::Resolve("Fonts/NotoSansCJK-Bold", ".ttc")->parent_path(),
            std::filesystem::path(JEWELKIN_BUILD_ASSETS) / "Fonts");
  Assets::SetOverlay({});
  EXPECT_EQ(Assets::Resolve("Fonts/NotoSansCJK-Regular", ".ttc"), packaged);
}

TEST_F(AssetsTest, PathsThatLeaveTheAssetFoldersNameNoAsset) {
  // With this file present, a plain file system lookup of "Text/../Text/Ok" or "Text//Ok" could
  // succeed, so the refusal must come from the form of the path.
  overlay.Write("Text/Ok.txt", "fine");
  for (const char* path : {"", "/etc/passwd", "../Text/Ok", "Text/../Text/Ok", "Text//Ok",
                           "Text/./Ok", "Text\\Ok", "Text/Ok/", "C:/Text/Ok"}) {
    EXPECT_FALSE(Assets::Exists(path, ".txt")) << path;
    EXPECT_NE(ErrorOf([&] { Assets::ReadText(path); }), "") << path;
  }
  EXPECT_EQ(Assets::ReadText("Text/Ok"), "fine");
}

TEST_F(AssetsTest, TextAndJsonReadsAndTheirErrors) {
  // The leading EF BB BF is a byte order mark, which the read drops; the tab and the CR LF come
  // through unchanged.
  overlay.Write("Text/Tips.txt", "\xEF\xBB\xBFTip one\n\xE3\x81\x82\tTab\r\n");
  EXPECT_EQ(Assets::ReadText("Text/Tips"), "Tip one\n\xE3\x81\x82\tTab\r\n");
  // E3 opens a three-byte character but only 81 follows, so the read must fail and name the file.
  overlay.Write("Text/Broken.txt", "ok \xE3\x81 cut");
  EXPECT_NE(ErrorOf([] { Assets::ReadText("Text/Broken"); }).find("Text/Broken.txt"),
            std::string::npos);
  EXPECT_NE(ErrorOf([] { Assets::ReadText("Text/Missing"); }).find("Text/Missing.txt"),
            std::string::npos);

  overlay.Write("Scenes/Order.json", R"({"z": 1, "a": [true, "x"], "m": null})");
  const auto doc = Assets::ReadJson("Scenes/Order");
  std::string keys;
  for (const auto& [k, v] : doc.items()) keys += k;
  EXPECT_EQ(keys, "zam");  // file order is kept
  overlay.Write("Scenes/Bad.json", R"({"z": 1,)");
  const std::string error = ErrorOf([] { Assets::ReadJson("Scenes/Bad"); });
  EXPECT_NE(error.find("Scenes/Bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("JSON"), std::string::npos) << error;

  // The explicit length keeps the zero byte and the one after it; from the literal alone the
  // string would end after four bytes.
  overlay.Write("Sprites/Dot.png", std::string("\x89PNG\0\x01", 6));
  EXPECT_EQ(Assets::ReadBytes("Sprites/Dot", "").size(), 6u);
}

TEST(Utf8, ValidityTable) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {{"", true},
                        {"plain", true},
                        {"\xE3\x8A\x8D\xE2\x98\x85", true},  // ㊍★
                        {"\xF0\x9F\x92\x8E", true},          // an emoji outside the BMP
                        {"\xC0\xAF", false},                 // overlong
                        {"\xED\xA0\x80", false},             // a lone surrogate
                        {"\xF4\x90\x80\x80", false},         // beyond U+10FFFF
                        {"\xE3\x81", false},                 // cut short
                        {"\x80", false}};
  for (const Case& c : cases) EXPECT_EQ(Assets::IsValidUtf8(c.text), c.ok) << c.text;
}
