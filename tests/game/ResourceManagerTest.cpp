/*
 * Checks how the game's text tables, templates and pictures are turned into ResourceManager's
 * static data, and how loading failures are reported. The first tests call the parsers directly
 * with strings, while the fixture tests write asset files, call a read method and then inspect the
 * static results, the log and the quit request. A failure is reported in one pattern: a general
 * message first, then the detail, and a request to quit with kQuitStatus. Because results, caches
 * and the quit request are static, tests that load several times clear them between loads.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/platform/Random.h"
#include "engine/ui/Text.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;
using RM = ResourceManager;

// The expected results agree with a simple rule: turn each CR into a line feed, then replace pairs
// of line feeds by one, from left to right. CR LF becomes two feeds and then one; three feeds
// become one pair and a single, which leaves two; four become two.
TEST(ResourceManagerText, LineNormalisation) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb\r\nc", "a\nb\nc"},                    // CR LF ends
      {"a\rb", "a\nb"},                              // a lone CR is a line end too
      {"a\n\nb", "a\nb"},                            // one blank line vanishes
      {"a\n\n\nb", "a\n\nb"},                        // three line feeds leave an empty line
      {"a\r\n\r\nb", "a\n\nb"},                      // so does a blank CR LF line
      {"a\n\n\n\nb", "a\n\nb"},   {"a\r\n", "a\n"},  // a final line break stays
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RM::NormalizeLines(in), out);
}

TEST(ResourceManagerText, TipsAppendTheAdvertisementAndBreakAtBackslashN) {
  // In this literal, \\n is a backslash followed by the letter n, which SplitTips turns into a
  // line break inside a tip. Only the real line feeds separate tips, so three tips and the
  // advertisement make four.
  const auto tips = RM::SplitTips("First\\nhalf\nSecond\r\nThird");
  ASSERT_EQ(tips.size(), 4u);
  EXPECT_EQ(tips[0], "First\nhalf");
  EXPECT_EQ(tips[1], "Second\r");  // tips are split at line feeds only
  EXPECT_EQ(tips[2], "Third");
  EXPECT_EQ(tips[3],
            "Tap advertisement\nand get a gold key!\n\n広告タップで\nゴールドキーをプレゼント！");
  EXPECT_EQ(RM::SplitTips("ends with a break\n").size(), 3u);  // the empty last line is a tip
}

// A row needs 14 tab-separated columns. The first is not read into any field checked here, and the
// fifteenth, "extra", shows that further columns are ignored.
TEST(ResourceManagerText, CatalogueRowColumns) {
  // The Water row: 2 + 1 + 2 + 1 - 5 = 1.
  const BaseMonster m = RM::ParseMonsterRow(
      "free\tミズチ、水の精\tMizuchi, Spirit of "
      "Water\tmizuchi\t水\t1\t2\t1\t2\t1\t仲\t攻\t激流\tTorrent\textra",
      7);
  // The index is the number passed by the caller, not something read from the row.
  EXPECT_EQ(m.index, 7);
  EXPECT_EQ(m.j_name, "ミズチ、水の精");
  EXPECT_EQ(m.e_name, "Mizuchi, Spirit of Water");
  EXPECT_EQ(m.icon, "mizuchi");
  EXPECT_EQ(m.element, Element::Water);
  EXPECT_EQ(m.rarity, 1u);
  EXPECT_EQ(m.attack_coefficient, 2);
  EXPECT_EQ(m.defense_coefficient, 1);
  EXPECT_EQ(m.speed_coefficient, 2);
  EXPECT_EQ(m.vitality_coefficient, 1);
  EXPECT_EQ(m.ability_target, Camp::Ally);
  EXPECT_EQ(m.ability_attribute, Attribute::Attack);
  EXPECT_EQ(m.j_ability_name, "激流");
  EXPECT_EQ(m.e_ability_name, "Torrent");

  // Builds a valid row in which only the element, the ability target and the ability attribute
  // vary.
  auto row = [](const std::string& e, const std::string& t, const std::string& a) {
    return RM::ParseMonsterRow("x\tj\te\ti\t" + e + "\t1\t2\t1\t2\t1\t" + t + "\t" + a + "\tj\te",
                               0);
  };
  // The last two entries are the fallback: an unknown or empty element becomes Wood.
  const std::tuple<std::string, Element> elements[] = {
      {"木", Element::Wood},  {"火", Element::Fire}, {"土", Element::Earth}, {"金", Element::Metal},
      {"水", Element::Water}, {"雷", Element::Wood}, {"", Element::Wood}};
  for (const auto& [text, e] : elements) EXPECT_EQ(row(text, "自", "攻").element, e) << text;
  // An unknown target falls back to Self.
  const std::tuple<std::string, Camp> targets[] = {
      {"自", Camp::Self}, {"仲", Camp::Ally}, {"敵", Camp::Enemy}, {"他", Camp::Self}};
  for (const auto& [text, c] : targets) EXPECT_EQ(row("木", text, "攻").ability_target, c) << text;
  // An unknown attribute falls back to Attack.
  const std::tuple<std::string, Attribute> attributes[] = {{"攻", Attribute::Attack},
                                                           {"防", Attribute::Defense},
                                                           {"速", Attribute::Speed},
                                                           {"体", Attribute::Attack}};
  for (const auto& [text, a] : attributes)
    EXPECT_EQ(row("木", "自", text).ability_attribute, a) << text;
}

TEST(ResourceManagerText, NumbersAcceptSpacesAndSignsOnly) {
  // Varies one unsigned column, the rarity, and one signed column, the attack, so both number
  // ranges are tested with the same row.
  auto with = [](const std::string& rarity, const std::string& attack) {
    return "x\tj\te\ti\t木\t" + rarity + "\t" + attack + "\t1\t2\t1\t自\t攻\tj\te";
  };
  EXPECT_EQ(RM::ParseMonsterRow(with(" 1 ", "+2"), 0).attack_coefficient, 2);
  EXPECT_EQ(RM::ParseMonsterRow(with("1", " -3"), 0).attack_coefficient, -3);
  // A minus sign is accepted on the unsigned rarity as long as the value is zero; "-1" is refused
  // below.
  EXPECT_EQ(RM::ParseMonsterRow(with("-0", "2"), 0).rarity, 0u);
  // The largest unsigned and the smallest signed 32-bit value must still be accepted. The list
  // below holds 4294967296 and 2147483648, each one past its upper limit.
  EXPECT_EQ(RM::ParseMonsterRow(with("4294967295", "-2147483648"), 0).rarity, 4294967295u);
  const std::pair<std::string, std::string> bad[] = {
      {"", "2"},   {"1", ""},    {"1.0", "2"},        {"0x1", "2"},        {"1", "2a"},
      {"-1", "2"}, {"1", "+-2"}, {"4294967296", "2"}, {"1", "2147483648"}, {"1", "1 2"}};
  for (const auto& [r, a] : bad)
    EXPECT_THROW(RM::ParseMonsterRow(with(r, a), 0), std::runtime_error) << r << " / " << a;
  // This row has 13 columns, one fewer than needed.
  EXPECT_THROW(RM::ParseMonsterRow("a\tb\tc\td\t木\t1\t2\t1\t2\t1\t自\t攻\tj", 0),
               std::runtime_error);
}

// Adds nothing to GameStateFixture; the separate name groups the tests that need asset files, the
// captured log and engine steps.
class ResourceManagerTest : public GameStateFixture {};

TEST_F(ResourceManagerTest, CatalogueWithCrLfAndNoFinalBreakLoadsEveryRow) {
  WriteCatalogue(FullCatalogue("\r\n"));
  RM::ReadMonsters();
  EXPECT_FALSE(engine::App::quitRequested()) << Joined();
  ASSERT_EQ(RM::base_monsters.size(), 100u);
  // Each row's index must equal its position in the catalogue.
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(RM::base_monsters[i]->index, static_cast<int>(i));
  EXPECT_EQ(RM::base_monsters[99]->e_ability_name, "Skill 99");  // no CR left on the last column
  EXPECT_EQ(RM::base_monsters[80]->element, Element::Water);
}

TEST_F(ResourceManagerTest, BrokenCataloguesLogTheMessageAndAskToQuit) {
  // A valid row, as its rarity fits its coefficients: 2 + 1 + 2 + 1 - 5 = 1.
  const std::string ok = Row(0, "木", 1, 2, 1, 2, 1);
  struct Case {
    std::string text;
    // Rows read before the broken one stay in the list, so this is also the number of the row that
    // fails.
    size_t rows_kept;
    std::string detail;
  };
  // Rows and columns are counted from 0 in the messages, so "column 5" is the rarity, here the
  // word "one". The second case needs three line feeds: two would be normalised to one and leave
  // no empty row. An empty file still counts as having one empty row, row 0.
  const Case cases[] = {
      {FullCatalogue("\r\n") + "\r\n", 100, "row 100"},  // the final break makes an empty row
      {ok + "\n\n\n" + ok, 1, "row 1"},                  // an empty line in the middle
      {ok + "\n" + "a\tb\tc", 1, "has 3 columns"},
      {ok + "\n" + Row(1, "火", 1, 2, 1, 2, 1) + "\n" +
           "x\tj\te\ti\t木\tone\t2\t1\t2\t1\t自\t攻\tj\te",
       2, "column 5"},
      {"", 0, "row 0"},
  };
  for (const Case& c : cases) {
    // The quit request outlives a case; without this reset, an earlier failure would satisfy the
    // check for a later one.
    engine::App::ResetForTests();
    log.clear();
    WriteCatalogue(c.text);
    RM::ReadMonsters();
    EXPECT_TRUE(engine::App::quitRequested()) << c.detail;
    EXPECT_EQ(engine::App::exitStatus(), RM::kQuitStatus);
    EXPECT_EQ(RM::base_monsters.size(), c.rows_kept) << c.detail;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "モンスターデータファイルの読み込みに失敗しました");
    EXPECT_TRUE(Logged(c.detail)) << Joined();
    // Empties the static list so that the next case counts only its own rows.
    RM::base_monsters.clear();
  }
}

TEST_F(ResourceManagerTest, MissingCatalogueAsksToQuit) {
  // No catalogue has been written at this point, so the read fails on the missing file, and the
  // log must name its resource path.
  RM::ReadMonsters();
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_TRUE(Logged("モンスターデータファイルの読み込みに失敗しました"));
  EXPECT_TRUE(Logged("Text/Monsters")) << Joined();
}

TEST_F(ResourceManagerTest, RarityMismatchIsLoggedAndTheRowStillAdded) {
  // The rarity must equal the sum of the four coefficients minus 5. Rows 0 and 2 fit, with 6 - 5 =
  // 1 and 8 - 5 = 3; row 1 says 2 where its coefficients give 1.
  WriteCatalogue(Row(0, "水", 1, 2, 1, 2, 1, "仲", "攻") + "\n" + Row(1, "水", 2, 2, 1, 2, 1) +
                 "\n" + Row(2, "火", 3, 2, 2, 2, 2));
  RM::ReadMonsters();
  ASSERT_EQ(RM::base_monsters.size(), 3u);  // reading goes on after the mismatch
  // The rarity written in the file is kept and not replaced by the computed 1.
  EXPECT_EQ(RM::base_monsters[1]->rarity, 2u);
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_EQ(engine::App::exitStatus(), RM::kQuitStatus);
  EXPECT_EQ(log.at(0), "モンスターデータファイルの読み込みに失敗しました");
  EXPECT_TRUE(Logged("row 1")) << Joined();
  EXPECT_FALSE(Logged("row 0"));
}

TEST_F(ResourceManagerTest, ReadResourcesFillsEveryTemplateSpriteAndText) {
  RM::ReadResources();
  ASSERT_FALSE(engine::App::quitRequested()) << Joined();
  EXPECT_EQ(RM::template_PanelMonsterFullData.name, "Panel_MonsterFullData");
  EXPECT_EQ(RM::template_TextDamage.name, "Text_Damage");
  EXPECT_EQ(RM::full_status, (Size{767, 500}));  // height first
  EXPECT_EQ(RM::battle_status, (Size{370, 320}));
  EXPECT_EQ(RM::opening, "Long ago...\n昔々…\r\n");  // taken whole
  EXPECT_EQ(RM::ending, "The end.\nおしまい。");
  ASSERT_EQ(RM::boss_e_names.size(), 12u);
  EXPECT_EQ(RM::boss_e_names[5], "Warlock 5");
  EXPECT_EQ(RM::boss_j_names[11], "魔導士11");
  EXPECT_EQ(RM::sprite_Element[4]->path, "Sprites/Icon/ElementWater");
  // The array counts from 0 but the picture files from 1, so entry 2 is Friend3.
  EXPECT_EQ(RM::sprite_Friend[2]->path, "Sprites/Icon/Friend3");
  EXPECT_EQ(RM::sprite_Information->path, "Sprites/Icon/SystemMessage");
  EXPECT_EQ(RM::sprite_Background_Boss2->path, "Sprites/Background/boss_2");
  EXPECT_EQ(RM::sprite_Gem->width, 1);  // the picture itself is loaded
}

TEST_F(ResourceManagerTest, ResourceFailuresLogTheMessageAndTheCause) {
  struct Case {
    std::string file, content, detail;
  };
  // Each case spoils one file. The second boss text fails because its final line break starts an
  // empty second line without a tab. The second template is valid JSON, but names a component
  // "Imag" that the loader does not accept.
  const Case cases[] = {
      {"Text/Bosses.txt", "Warlock A\t魔導士A\nWarlock B", "line 2 has no tab"},
      {"Text/Bosses.txt", "Warlock A\t魔導士A\n", "line 2 has no tab"},  // no final break allowed
      {"Templates/Text_Damage.json", "{not json", "Templates/Text_Damage"},
      {"Templates/Image_Character.json", R"({"name":"X","components":{"Imag":{}}})",
       "Templates/Image_Character"},
      {"Sprites/Icon/Gold.png", "not a picture", "Sprites/Icon/Gold"},
  };
  for (const Case& c : cases) {
    engine::App::ResetForTests();
    // Templates and sprites are cached. Without emptying both, a good copy loaded earlier could be
    // used and the broken file would never be read.
    engine::Templates::ClearCache();
    engine::SpriteStore::Clear();
    log.clear();
    // Puts good files back first, which also repairs the one spoiled by the case before, so that
    // only a single file is wrong each time.
    WriteSharedResources();
    assets.Write(c.file, c.content);
    RM::ReadResources();
    EXPECT_TRUE(engine::App::quitRequested()) << c.detail;
    EXPECT_EQ(engine::App::exitStatus(), RM::kQuitStatus);
    EXPECT_EQ(log.at(0), "リソースファイルの読み込みに失敗しました");
    EXPECT_TRUE(Logged(c.detail)) << Joined();
  }
  // A missing sprite names itself.
  engine::App::ResetForTests();
  engine::SpriteStore::Clear();
  WriteSharedResources();
  std::filesystem::remove(assets.path / "Sprites/Icon/Warlock.png");
  RM::ReadResources();
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_TRUE(Logged("Sprites/Icon/Warlock")) << Joined();
}

TEST_F(ResourceManagerTest, BossTextWithCrLfEnds) {
  assets.Write("Text/Bosses.txt", "Warlock A\t魔導士A\r\nWarlock B\t魔導士B");
  RM::ReadResources();
  EXPECT_FALSE(engine::App::quitRequested()) << Joined();
  // The CR at the end of the first line must not stay in the Japanese name, unlike in the tips,
  // where it is kept.
  EXPECT_EQ(RM::boss_j_names, (std::vector<std::string>{"魔導士A", "魔導士B"}));
}

TEST_F(ResourceManagerTest, TemplatesAreCopiedUnderTheirParentKeepingTheirPlacement) {
  assets.Write("Templates/Image_Character.json",
               R"({"name":"Image_Character","rect":{"pos":[12,-7],"size":[100,200]},)"
               R"("children":[{"name":"Child","rect":{"size":[10,10]}}]})");
  RM::ReadResources();
  ASSERT_FALSE(engine::App::quitRequested()) << Joined();
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  // The parent is moved far from the origin to show that the copy keeps its template position
  // relative to the parent: it must read (12, -7), not a value corrected for the 500.
  parent->transform().set_localPosition({500, 500, 0});
  engine::GameObject* a = RM::CreateNewCharacterImage(&parent->transform());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->transform().parent(), &parent->transform());
  EXPECT_EQ(a->transform().anchoredPosition(), (engine::Vec2{12, -7}));
  EXPECT_TRUE(a->transform().Find("Child"));
  // Without a parent argument, the copy becomes a root object.
  engine::GameObject* b = RM::CreateNewCharacterImage();
  EXPECT_EQ(b->transform().parent(), nullptr);
  EXPECT_NE(a, b);
  // The other three factories have the same signature, so one loop over function pointers covers
  // them.
  for (auto make :
       {&RM::CreateNewFullStatus, &RM::CreateNewBattleStatus, &RM::CreateNewMonsterBattleEntity}) {
    engine::GameObject* copy = make(&parent->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
  }
  // The first character image and the three copies from the loop make four; the image made without
  // a parent does not count.
  EXPECT_EQ(parent->transform().childCount(), 4u);
}

TEST_F(ResourceManagerTest, FloatingTextRisesOnceThenRunsItsActionAndGoes) {
  RM::ReadResources();
  ASSERT_FALSE(engine::App::quitRequested()) << Joined();
  engine::GameObject* parent = engine::GameObject::Create("Panel");
  int done = 0;
  engine::GameObject* t =
      RM::CreateNewTextDamage(&parent->transform(), 10, -50, 0.5f, "1234", [&] { ++done; });
  // The Ref turns false once the object is destroyed, whereas the plain pointer t would dangle and
  // must not be used after that.
  const engine::Ref<engine::GameObject> text(t);
  EXPECT_EQ(t->transform().parent(), &parent->transform());
  EXPECT_EQ(t->GetComponent<engine::Text>()->text(), "1234");
  EXPECT_EQ(t->transform().localPosition(), (engine::Vec3{10, -50, 0}));
  Step(15);  // a quarter of a second: halfway up
  // The text rises 100 units in its half second, so after 15 of 30 steps it should be near y = 0.
  // The tolerance of 4 allows for a step more or less.
  EXPECT_NEAR(t->transform().localPosition().y, -50 + 50, 4);
  EXPECT_EQ(done, 0);
  // 35 steps in all go past the 30 of the half second, so the action has run once and the object
  // is gone.
  Step(20);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(text);
  // Without a completion action, and when the parent goes first.
  engine::GameObject* u = RM::CreateNewTextDamage(&parent->transform(), 0, 0, 1, "9");
  const engine::Ref<engine::GameObject> second(u);
  engine::GameObject::Destroy(parent);
  Step(3);
  EXPECT_FALSE(second);
  EXPECT_EQ(done, 1);
}

// A missing picture is an ordinary result: the lookup returns none and does not ask to quit. Only
// a file that exists but cannot be loaded counts as a failure.
TEST_F(ResourceManagerTest, MonsterSpritesAreLookedUpByName) {
  EXPECT_EQ(RM::GetMonsterSprite("monster_0")->path, "Sprites/Monster/monster_0");
  EXPECT_FALSE(RM::GetMonsterSprite("monster_1"));    // no such picture: none
  EXPECT_FALSE(RM::GetMonsterSprite("../Icon/Gem"));  // names never leave the monster folder
  EXPECT_FALSE(engine::App::quitRequested());
  // A picture that is there but cannot be loaded is a loader failure.
  assets.Write("Sprites/Monster/broken.png", "not a picture");
  EXPECT_FALSE(RM::GetMonsterSprite("broken"));
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_EQ(log.at(0), "モンスター画像ファイルの読み込みに失敗しました");
  EXPECT_TRUE(Logged("Sprites/Monster/broken")) << Joined();
}

TEST_F(ResourceManagerTest, TipsAtRandomDrawsEveryTipIncludingTheAdvertisement) {
  // With a fixed seed the draws are the same in each run, so the count check below cannot fail by
  // chance.
  engine::Random::InitState(3);
  std::map<std::string, int> seen;
  for (int i = 0; i < 400; ++i) ++seen[RM::TipsAtRandom()];
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen.count("Tip one\nsecond line"));
  EXPECT_TRUE(seen.count(RM::kAdvertisementTip));
  // 400 draws over four tips average 100 each; more than 50 apiece rules out a tip that is hardly
  // ever drawn.
  for (const auto& [tip, n] : seen) EXPECT_GT(n, 50) << tip;
}

TEST_F(ResourceManagerTest, MissingTipsAskToQuitAndLeaveTheAdvertisementTip) {
  // The file has to go before the first call to TipsAtRandom, because the tips are read once and
  // then kept.
  std::filesystem::remove(assets.path / "Text/Tips.txt");
  // With no file, the advertisement is the only tip left, so the draw still returns a text.
  EXPECT_EQ(RM::TipsAtRandom(), RM::kAdvertisementTip);
  EXPECT_TRUE(engine::App::quitRequested());
  EXPECT_EQ(log.at(0), "Tipsファイルの読み込みに失敗しました");
  EXPECT_TRUE(Logged("Text/Tips")) << Joined();
  EXPECT_EQ(RM::TipsAtRandom(), RM::kAdvertisementTip);  // read once, not again
}

// The texts hold English first and Japanese after the line break. Entries are looked up by friend
// number, with 0 for Gale, 1 for Flow and 2 for Land, so the three arrays must keep the same
// order.
TEST(ResourceManagerFriends, Texts) {
  EXPECT_EQ(RM::friend_name[0], "Gale\nゲイル");
  EXPECT_EQ(RM::friend_name[2], "Land\nランド");
  EXPECT_EQ(RM::friend_help_message[1], "Flow came to help you!\nフロウが助太刀に来てくれた！");
  EXPECT_EQ(RM::friend_gratitude[0], "Let's do this again sometime!\n次もよろしく頼むぜ！");
  EXPECT_EQ(RM::friend_gratitude[1], "I was saved. Thank you!\n助かったわ、ありがとう！");
  EXPECT_EQ(RM::friend_gratitude[2], "It was a good fight!\nいい戦いだったな！");
}

}  // namespace
}  // namespace jewelkin
