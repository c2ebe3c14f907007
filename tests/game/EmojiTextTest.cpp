/*
 * Tests EmojiText, a text that swaps keys such as [GM] for a wide blank and lays a picture over
 * each blank. Setting the text parses it at once and records the keys with their positions; the
 * pictures follow in later frames, when the laid-out quads are known. They are child objects of
 * the text and are kept for reuse when the text changes. The key table comes from a JSON asset,
 * which the fixture writes as its own small version.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Image.h"
#include "game/presentation/EmojiText.h"
#include "tests/game/PresentationFixture.h"

namespace jewelkin::testing {
namespace {

// The placeholder is a single 16-bit unit, so each key before a position moves it by one and not
// by the key's length.
const std::string kIdeographicSpace = "\u3000";

class EmojiTextTest : public PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    assets.Write("Sprites/Emoji/A.png", Png());
    assets.Write("Sprites/Emoji/B.png", Png());
    // The third key holds an emoji, for the parsing cases that count surrogate pairs.
    WriteTable(R"({"datas": [{"key": "[GM]", "sprite": "Sprites/Emoji/A"},
                             {"key": "[KS]", "sprite": "Sprites/Emoji/B"},
                             {"key": "[😀]", "sprite": "Sprites/Emoji/B"}]})");
    canvas = RootCanvas("Canvas", 0);
    text = Node("EmojiText", canvas, {0, 0}, {800, 300})->AddComponent<EmojiText>();
    text->fontSize = 30;
  }
  void WriteTable(const std::string& json) const { assets.Write("EmojiData/EmojiData.json", json); }
  // Returns hidden children too, in child order, so a test can tell a picture that is switched off
  // from one that does not exist.
  std::vector<engine::GameObject*> Pictures() const {
    std::vector<engine::GameObject*> out;
    for (engine::RectTransform* c : text->transform().children()) out.push_back(c->gameObject());
    return out;
  }
  engine::GameObject* canvas = nullptr;
  EmojiText* text = nullptr;
};

TEST_F(EmojiTextTest, ParsingReplacesKnownKeysByPlaceholders) {
  struct Case {
    std::string in, out;
    std::vector<int> positions;
    std::vector<std::string> keys;
  };
  // Positions refer to the text after replacement: in [GM][KS] the second key starts at unit 4 but
  // is recorded at 1. Markup is counted as well: one ideograph, three units of opening tag,
  // another ideograph and four units of closing tag put the last key at 9.
  const std::vector<Case> cases = {
      {"[GM]x5 jewels", kIdeographicSpace + "x5 jewels", {0}, {"[GM]"}},
      {"got [GM]", "got " + kIdeographicSpace, {4}, {"[GM]"}},
      {"ends in [GM", "ends in [GM", {}, {}},
      {"ab[", "ab[", {}, {}},
      {"[XX] is no key", "[XX] is no key", {}, {}},
      {"[GM][KS]", kIdeographicSpace + kIdeographicSpace, {0, 1}, {"[GM]", "[KS]"}},
      {"[[GM]", "[" + kIdeographicSpace, {1}, {"[GM]"}},
      {"㊍<i>木</i>[KS]", "㊍<i>木</i>" + kIdeographicSpace, {9}, {"[KS]"}},
      // Positions count 16-bit units: the emoji before the key counts twice, and a key may hold
      // one (a surrogate pair is two of its four units).
      {"😀[GM]", "😀" + kIdeographicSpace, {2}, {"[GM]"}},
      {"[😀]!", kIdeographicSpace + "!", {0}, {"[😀]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(text->ParserText(c.in), c.out);
    std::vector<int> positions;
    std::vector<std::string> keys;
    // The list is rebuilt by each parse, so it holds the keys of the current case only.
    for (const auto& e : text->emojis) {
      positions.push_back(e.posIndex);
      keys.push_back(e.des);
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST_F(EmojiTextTest, APictureOfFontSizeMinusTwoSitsOverItsPlaceholder) {
  text->set_text("Gems: [GM] and keys [KS]");
  EXPECT_TRUE(Pictures().empty());  // placed once the text has vertices
  // Two sizes in a row on the same object, so the second pass also checks that existing pictures
  // are resized and not added to.
  for (int size : {30, 41}) {
    SCOPED_TRACE(size);
    text->fontSize = size;
    text->set_text("Gems: [GM] and keys [KS]");
    Frames(2);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    const auto& quads = text->quads();
    // "Gems: " fills quads 0 to 5, which puts the first blank at 6; the ten characters of " and
    // keys " fill 7 to 16 and put the second at 17.
    const int index[2] = {6, 17};
    for (int k = 0; k < 2; ++k) {
      engine::RectTransform& p = pictures[k]->transform();
      EXPECT_EQ(pictures[k]->name, "emoji");
      EXPECT_TRUE(pictures[k]->activeSelf());
      EXPECT_EQ(p.sizeDelta(), (engine::Vec2{float(size - 2), float(size - 2)}));
      // Across the placeholder's em, centred (its height: PicturesSitOnTheLineOfTheirText).
      const engine::TextQuad& space = quads[index[k]];
      EXPECT_NEAR(p.localPosition().x, space.pen.x + space.advance / 2, 1.f);
      EXPECT_EQ(p.localScale(), (engine::Vec3{1, 1, 1}));
    }
    EXPECT_EQ(pictures[0]->GetComponent<engine::Image>()->sprite->path, "Sprites/Emoji/A");
    EXPECT_EQ(pictures[1]->GetComponent<engine::Image>()->sprite->path, "Sprites/Emoji/B");
    // The stored vertices are used up once the pictures have been placed.
    EXPECT_TRUE(text->verts.empty());
  }
  // Font size 30: 28 x 28.
  text->fontSize = 30;
  text->set_text("[GM]");
  Frames(2);
  EXPECT_EQ(Pictures()[0]->transform().sizeDelta(), (engine::Vec2{28, 28}));
}

TEST_F(EmojiTextTest, PicturesSitOnTheLineOfTheirText) {
  // Each line: a capital, the picture, an ideograph. The picture's middle is the middle of the
  // capital (baseline to cap height), and it reaches neither far above nor far below the
  // ideograph's box: it reads as one more character of the line, not one dropped below it.
  for (int size : {30, 41, 64}) {
    // Both styles are tried because the vertical placement has to hold for either set of glyphs.
    for (auto style : {engine::Text::FontStyle::Normal, engine::Text::FontStyle::Bold}) {
      SCOPED_TRACE(std::to_string(size) + (style == engine::Text::FontStyle::Bold ? " bold" : ""));
      text->fontSize = size;
      text->fontStyle = style;
      text->set_text("H[GM]木\nH[KS]木");
      Frames(2);
      const auto pictures = Pictures();
      ASSERT_EQ(pictures.size(), 2u);
      const auto& q = text->quads();
      const float em = static_cast<float>(size);
      for (int line = 0; line < 2; ++line) {
        // Each line is four quads long, as the line break has one of its own: the capitals are
        // quads 0 and 4, the ideographs 2 and 6.
        const engine::TextQuad &capital = q[line * 4], &ideograph = q[line * 4 + 2];
        // Without a texture there is no drawn glyph, and its corners would say nothing about the
        // line.
        ASSERT_TRUE(capital.texture && ideograph.texture);
        const engine::RectTransform& p = pictures[line]->transform();
        const float middle = p.localPosition().y, half = p.sizeDelta().y / 2;
        // Corner 0 is on the upper edge and corner 3 on the lower, so their mean is the middle of
        // the letter.
        const float capitalMiddle = (capital.v[0].y + capital.v[3].y) / 2;
        // The tolerances grow with the font: at size 30 the middle may be off by 1.5 units and the
        // edges by 1.8.
        EXPECT_NEAR(middle, capitalMiddle, 0.05f * em) << "line " << line;
        EXPECT_LE(middle + half, ideograph.v[0].y + 0.06f * em) << "line " << line;
        EXPECT_GE(middle - half, ideograph.v[3].y - 0.06f * em) << "line " << line;
      }
    }
  }
}

TEST_F(EmojiTextTest, SlotsAreReusedAndHiddenWhenTheTextHasFewerKeys) {
  text->set_text("[GM][KS][GM]");
  Frames(2);
  ASSERT_EQ(Pictures().size(), 3u);
  const auto first = Pictures();
  text->set_text("one [KS]");
  Frames(2);
  // The same three objects in the same order: nothing was created or destroyed for the shorter
  // text.
  ASSERT_EQ(Pictures(), first);
  // Slots are filled from the front whatever the key, so the only [KS] takes the picture that
  // showed [GM] before.
  EXPECT_TRUE(first[0]->activeSelf());
  EXPECT_FALSE(first[1]->activeSelf());
  EXPECT_FALSE(first[2]->activeSelf());
  text->set_text("no keys at all");
  Frames(2);
  for (auto* p : first) EXPECT_FALSE(p->activeSelf());
  text->set_text("[GM]");
  Frames(2);
  EXPECT_TRUE(first[0]->activeSelf());
  text->set_text("");
  // An empty text hides its pictures at once; no frame is run in between.
  EXPECT_FALSE(first[0]->activeSelf());
  EXPECT_TRUE(text->emojis.empty());
}

TEST_F(EmojiTextTest, AMissingAssetLogsAndTextsShowWithoutPictures) {
  // The table is kept between texts, so it has to be dropped before the file is removed or the
  // earlier one would still be in use.
  EmojiText::ResetForTests();
  std::filesystem::remove(assets.path / "EmojiData/EmojiData.json");
  text->set_text("[GM] stays as typed");
  EXPECT_TRUE(Logged("_asset is null")) << Joined();
  // With no table no key is known, so the text passes through unchanged.
  EXPECT_EQ(text->text(), "[GM] stays as typed");
  Frames(2);
  EXPECT_TRUE(Pictures().empty());
}

TEST_F(EmojiTextTest, ARepeatedKeyIsLoggedAndItsFirstPictureWins) {
  EmojiText::ResetForTests();
  WriteTable(R"({"datas": [{"key": "[GM]", "sprite": "Sprites/Emoji/A"},
                           {"key": "[GM]", "sprite": "Sprites/Emoji/B"}]})");
  text->set_text("[GM]");
  EXPECT_TRUE(Logged("emoji repeat,key:[GM]")) << Joined();
  // The picture's path shows which of the two entries was kept.
  Frames(2);
  ASSERT_EQ(Pictures().size(), 1u);
  EXPECT_EQ(Pictures()[0]->GetComponent<engine::Image>()->sprite->path, "Sprites/Emoji/A");
}

TEST_F(EmojiTextTest, SceneFilesMakeEmojiTextsWithTheFieldsOfATextAndRejectOthers) {
  assets.Write("Scenes/EmojiScene.json", R"({"name": "Canvas", "components": {"Canvas": {}},
    "children": [{"name": "EmojiText_Note", "rect": {"size": [600, 200]},
      "components": {"EmojiText": {"text": "[KS] x2", "fontSize": 40, "alignment": "MiddleCenter",
                                   "color": [0.2, 0.1, 0, 1]}}}]})");
  engine::SceneManager::LoadSceneAsync("EmojiScene");
  Frames(3);
  engine::GameObject* note = engine::GameObject::Find("EmojiText_Note");
  ASSERT_NE(note, nullptr) << Joined();
  auto* t = note->GetComponent<EmojiText>();
  ASSERT_NE(t, nullptr);
  // Reading the text back gives the parsed form, with the placeholder and not the key.
  EXPECT_EQ(t->text(), kIdeographicSpace + " x2");
  EXPECT_EQ(t->fontSize, 40);
  EXPECT_EQ(t->alignment, engine::TextAnchor::MiddleCenter);
  ASSERT_EQ(note->transform().childCount(), 1u);
  // Font size 40 less two.
  EXPECT_EQ(note->transform().GetChild(0)->sizeDelta(), (engine::Vec2{38, 38}));

  // The field name differs from fontSize only in its case, yet the whole scene is refused and the
  // log names the field.
  assets.Write("Scenes/BadEmoji.json", R"({"name": "Canvas", "children": [{"name": "E",
      "components": {"EmojiText": {"fontsize": 40}}}]})");
  // Emptied so that a match below can only come from this load.
  log.clear();
  engine::SceneManager::LoadSceneAsync("BadEmoji");
  Frames(2);
  EXPECT_FALSE(engine::SceneManager::IsLoaded("BadEmoji"));
  EXPECT_TRUE(Logged("fontsize")) << Joined();
}

TEST_F(EmojiTextTest, ThePackagedTableHasTheGameKeys) {
  // From here on the assets are the packaged ones and not the fixture's. Sprites and table are
  // dropped as well, since both may still hold what was loaded from the overlay.
  engine::Assets::SetOverlay({});
  engine::Assets::SetPackagedRootsForTests(true);
  engine::SpriteStore::Clear();
  EmojiText::ResetForTests();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(EmojiText::data().empty()) << Joined();
  for (const auto& e : EmojiText::asset().datas) {
    // Packaged keys have the form of [GM]: four long, with the bracket first.
    EXPECT_EQ(e.key.size(), 4u) << e.key;
    EXPECT_EQ(e.key[0], '[');
    EXPECT_TRUE(e.sprite) << e.key;
  }
  EXPECT_FALSE(Logged("emoji repeat")) << Joined();
}

}  // namespace
}  // namespace jewelkin::testing
