/*
 * Checks a monster's derived values and the texts, colours, frames and cards made from them. A
 * test first calls the fixture's Catalogue(), which writes ten rows, reads resources and monsters,
 * and loads a fresh record; row i of the catalogue is then monster i. Tests of stats and texts
 * build Monster objects directly with a level and a camp, while the card tests mostly go through
 * the roster in GameStatus, whose monsters get their cards during that load. Rank and level live
 * in the shared GameStatus record, so changing it there changes what own monsters and their cards
 * report.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/platform/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/EmojiText.h"
#include "tests/game/GameStateFixture.h"

namespace jewelkin {
namespace {

using testing::GameStateFixture;

// The inherited SetUp() only writes the shared resource files and reads none of them, so a test
// that builds a Monster before calling Catalogue() would have no catalogue row behind it.
class MonsterTest : public GameStateFixture {};

// Attack, defense and speed are coefficient times level, and vitality is three times that product.
// With coefficients 3, 2, 4, 1 at level 7 this gives 21, 14, 28 and 1 * 7 * 3 = 21.
TEST_F(MonsterTest, StatsFollowTheCoefficientsAndLevel) {
  Catalogue({Row(0, "火", 5, 3, 2, 4, 1)});
  struct Case {
    int32_t level;
    int32_t attack, defense, speed, vitality;
  };
  // The last case pins the overflow: 3 * 1000000000 is 3000000000, which less 2^32 is -1294967296,
  // while 2 * 1000000000 still fits in 32 bits.
  const Case cases[] = {
      {7, 21, 14, 28, 21},
      {0, 0, 0, 0, 0},
      {1, 3, 2, 4, 3},
      {1000000000, -1294967296, 2000000000, -294967296, -1294967296},  // 32-bit wrap, no clamp
  };
  for (const Case& c : cases) {
    Monster m(0, c.level, Camp::Enemy);
    EXPECT_EQ(m.attack(), c.attack) << c.level;
    EXPECT_EQ(m.defense(), c.defense);
    EXPECT_EQ(m.speed(), c.speed);
    EXPECT_EQ(m.vitality(), c.vitality);
    EXPECT_EQ(m.current_attack, c.attack);  // battle values start at the stats
    EXPECT_EQ(m.current_vitality, c.vitality);
    // Existence follows the level and death follows the vitality, so the two are not opposites. At
    // level 1000000000 the monster exists and yet counts as dead, because its vitality has wrapped
    // below zero.
    EXPECT_EQ(m.exists(), c.level > 0);
    EXPECT_EQ(m.is_dead(), c.vitality <= 0);
    EXPECT_EQ(m.attribute_string(), std::to_string(c.attack) + "\n" + std::to_string(c.defense) +
                                        "\n" + std::to_string(c.speed) + "\n" +
                                        std::to_string(c.vitality));
  }
}

// An own monster's limit is looked up in the record's ranks by its element, while an enemy or ally
// is already at its limit, whatever its level is.
TEST_F(MonsterTest, MaxLevelIsTheSkillRankOnlyForOwnMonsters) {
  Catalogue({Row(0, "土", 1, 2, 1, 2, 1)});
  Monster own(0, 0, Camp::Self);
  EXPECT_EQ(own.max_level(), 5);  // new record: every rank 5
  // The monster was built before this change, and the next check expects 30 from it, so
  // max_level() must read the rank at the time of the call instead of keeping the one it was
  // created with.
  GameStatus::user_status->rank()[static_cast<int>(Element::Earth)] = 30;
  EXPECT_EQ(own.max_level(), 30);
  EXPECT_EQ(Monster(0, 12, Camp::Enemy).max_level(), 12);
  EXPECT_EQ(Monster(0, 4, Camp::Ally).max_level(), 4);
  // Without a record an own monster has no rank to grow to, and a jewel of it earns nothing.
  GameStatus::user_status.reset();
  EXPECT_EQ(own.max_level(), 0);
  std::string message;
  // With a limit of 0 a monster at level 0 has no room to grow, so the call has to return 0 and
  // must not reach for the record that is gone.
  EXPECT_EQ(own.LevelUp(message), 0);
}

TEST_F(MonsterTest, NamesAndLetters) {
  // These rows are written out by hand because Row() always puts the matching comma in each name.
  // The first column is the same "x" in all three, so the monsters below are found by their
  // position in the file, not by that column.
  Catalogue(
      {"x\t火竜、紅蓮の王\tFire Drake, King of Crimson\tdrake\t火\t5\t3\t3\t2\t2\t自\t攻\tj\te",
       "x\tスライム\tSlime\tslime\t水\t1\t2\t1\t2\t1\t自\t攻\tj\te",
       "x\t名前,英字の読点\tName、with the other comma\tslime\t水\t1\t2\t1\t2\t1\t自\t攻\tj\te"});
  Monster drake(0, 1, Camp::Enemy), slime(1, 1, Camp::Enemy), odd(2, 1, Camp::Enemy);
  EXPECT_EQ(drake.e_name_short(), "Fire Drake");
  EXPECT_EQ(drake.j_name_short(), "火竜");
  EXPECT_EQ(slime.e_name_short(), "Slime");
  EXPECT_EQ(slime.j_name_short(), "スライム");
  EXPECT_EQ(odd.e_name_short(), "Name、with the other comma");  // each language its own comma
  EXPECT_EQ(odd.j_name_short(), "名前,英字の読点");
  // The letters stand in the order attack, defense, speed, vitality: coefficients 3, 3, 2, 2
  // become A, A, B, B.
  EXPECT_EQ(drake.attribute_coefficient_string(), "A\nA\nB\nB");
  EXPECT_EQ(slime.attribute_coefficient_string(), "B\nC\nB\nC");
  // Only 2, 3 and 4 have letters of their own. Values outside 1 to 4, zero and negative ones
  // included, fall back to the C of coefficient 1.
  const std::pair<int32_t, char> letters[] = {{1, 'C'}, {2, 'B'}, {3, 'A'}, {4, 'S'},
                                              {5, 'C'}, {0, 'C'}, {-3, 'C'}};
  for (const auto& [c, l] : letters) EXPECT_EQ(Monster::CoefficientLetter(c), l) << c;
}

TEST_F(MonsterTest, RarityStrings) {
  // Ratings of three stars and more are broken over lines. The out-of-range ratings 0 and 6 share
  // one seven-star text, which makes a bad row visible on a card.
  const std::pair<int, std::string> cases[] = {
      {1, "★"},       {2, "★★"},          {3, "★\n★★"},      {4, "★★\n★★"},
      {5, "★★\n★★★"}, {0, "★★\n★★★\n★★"}, {6, "★★\n★★★\n★★"}};
  std::vector<std::string> rows;
  // The coefficients must add up to the rarity plus 5, as they do in the fixture's full catalogue
  // (2 + 1 + 2 + 1 = 6 for rarity 1). Putting the whole sum into vitality keeps that true for the
  // odd ratings as well.
  for (const auto& [r, s] : cases)
    rows.push_back(Row(static_cast<int>(rows.size()), "木", r, 0, 0, 0, r + 5));
  Catalogue(rows);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Monster(static_cast<int32_t>(i), 1, Camp::Enemy).rarity_string(), cases[i].second);
}

// Each current value is compared with its stat: higher is green, lower is red, negative is
// magenta, and an equal value carries no markup. The negative test has to come before the lower
// one, since -4 is also below 20.
TEST_F(MonsterTest, BattleAttributesAreMarkedByTheirChange) {
  Catalogue({Row(0, "木", 4, 2, 2, 2, 3)});  // level 10: 20, 20, 20
  Monster m(0, 10, Camp::Enemy);
  EXPECT_EQ(m.battle_attribute_string(), "20\n20\n20");
  m.current_attack = 30;
  m.current_defense = 4;
  m.current_speed = -4;
  EXPECT_EQ(m.battle_attribute_string(),
            "<color=#88ff88><b>30</b></color>\n<color=#ff8888><b>4</b></color>\n"
            "<color=#ff88ff><b>-4</b></color>");
  m.current_defense = 0;  // below the stat and not negative
  m.current_speed = 20;
  EXPECT_EQ(m.battle_attribute_string(),
            "<color=#88ff88><b>30</b></color>\n<color=#ff8888><b>0</b></color>\n20");
  // Resetting copies the stats back into the battle values, so the markup goes away without a new
  // monster being built.
  m.ResetBattleData();
  EXPECT_EQ(m.battle_attribute_string(), "20\n20\n20");
}

// The battle panel rewrites its values' text into one buffer with every change in a fight.
TEST_F(MonsterTest, BattleAttributesAreWrittenOverTheBufferInPlace) {
  Catalogue({Row(0, "木", 4, 2, 2, 2, 3)});  // level 10: 20, 20, 20
  Monster m(0, 10, Camp::Enemy);
  // The smallest 32-bit number has the most characters, eleven with its sign, and being negative
  // it also gets the markup. Three such values give the longest text possible.
  m.current_attack = m.current_defense = m.current_speed = INT32_MIN;
  std::string out = "left over";
  out.reserve(Monster::kBattleAttributesMost);
  // The address is taken after reserve(). If a later write needed more than the reserved room, the
  // string would move and the comparison with this pointer below would fail.
  const char* room = out.data();
  m.WriteBattleAttributes(out);
  // Each value takes 30 characters of markup and 11 of number, so the total is 3 * 41 plus two
  // line breaks, 125.
  EXPECT_EQ(out.size(), Monster::kBattleAttributesMost);  // the longest there is
  std::string longest;
  // This one is static and needs no monster, so a caller can measure or reserve for the longest
  // text before there is anything to show.
  Monster::WriteLongestBattleAttributes(longest);
  EXPECT_EQ(longest, out);
  m.current_attack = INT32_MAX;
  m.current_defense = 20;
  m.current_speed = 0;
  m.WriteBattleAttributes(out);
  EXPECT_EQ(out, "<color=#88ff88><b>2147483647</b></color>\n20\n<color=#ff8888><b>0</b></color>");
  EXPECT_EQ(out.data(), room);
  EXPECT_EQ(out, m.battle_attribute_string());
}

// The rows follow the order of the elements, wood, fire, earth, metal, water, so the loop index
// serves as monster number, expected case and index into sprite_Element alike.
TEST_F(MonsterTest, ElementAndCampTextsAndColours) {
  Catalogue({Row(0, "木", 1, 2, 1, 2, 1), Row(1, "火", 1, 2, 1, 2, 1), Row(2, "土", 1, 2, 1, 2, 1),
             Row(3, "金", 1, 2, 1, 2, 1), Row(4, "水", 1, 2, 1, 2, 1)});
  struct Case {
    std::string emoji, english, japanese;
    engine::Color color;
  };
  const Case cases[] = {{"㊍", "㊍Wood", "㊍木行", {0, 1, 0.5f, 1}},
                        {"㊋", "㊋Fire", "㊋火行", {1, 0.5f, 0, 1}},
                        {"㊏", "㊏Earth", "㊏土行", {0.7f, 0.7f, 0, 1}},
                        {"㊎", "㊎Metal", "㊎金行", {0.8f, 0.8f, 0.7f, 1}},
                        {"㊌", "㊌Water", "㊌水行", {0.7f, 0.5f, 1, 1}}};
  for (int i = 0; i < 5; ++i) {
    Monster m(i, 1, Camp::Enemy);
    EXPECT_EQ(m.emoji_element(), cases[i].emoji);
    EXPECT_EQ(m.e_element(), cases[i].english);
    EXPECT_EQ(m.j_element(), cases[i].japanese);
    EXPECT_EQ(m.color_element(), cases[i].color);
    EXPECT_EQ(m.sprite_element(), ResourceManager::sprite_Element[i]);
  }
  // Void and numbers outside the enumeration give empty texts, and an unknown camp further down
  // gives white, so a bad value still yields something that can be drawn.
  EXPECT_EQ(ElementToEmoji(Element::Void), "");
  EXPECT_EQ(ElementToEnglish(static_cast<Element>(9)), "");
  EXPECT_EQ(ElementToJapanese(Element::Void), "");
  EXPECT_EQ(Monster(0, 1, Camp::Self).color_camp(), (engine::Color{0.2f, 0.2f, 0.8f, 1}));
  EXPECT_EQ(Monster(0, 1, Camp::Enemy).color_camp(), (engine::Color{0.8f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(Monster(0, 1, Camp::Ally).color_camp(), (engine::Color{0.2f, 0.8f, 0.2f, 1}));
  EXPECT_EQ(Monster(0, 1, static_cast<Camp>(7)).color_camp(), engine::Color::White());
  EXPECT_EQ(Monster(0, 1, Camp::Enemy).sprite()->path, "Sprites/Monster/monster_0");
}

TEST_F(MonsterTest, BlinkTableByElement) {
  Catalogue({Row(0, "木", 1, 2, 1, 2, 1), Row(1, "火", 1, 2, 1, 2, 1), Row(2, "土", 1, 2, 1, 2, 1),
             Row(3, "金", 1, 2, 1, 2, 1), Row(4, "水", 1, 2, 1, 2, 1)});
  const FrameTable tables[5] = {Monster::frames_BlinkWood, Monster::frames_BlinkFire,
                                Monster::frames_BlinkEarth, Monster::frames_BlinkMetal,
                                Monster::frames_BlinkWater};
  const size_t sizes[5] = {3, 8, 2, 10, 6};
  for (int i = 0; i < 5; ++i) {
    // This compares the table handles, not the frames in them: monsters of one element share a
    // single table, and frames_Blink() has to hand out that one and not a copy.
    EXPECT_EQ(Monster(i, 1, Camp::Enemy).frames_Blink(), tables[i]);
    EXPECT_EQ(tables[i]->size(), sizes[i]);
  }
  const Frame& wood = (*Monster::frames_BlinkWood)[2];
  EXPECT_EQ(wood.scale(), (engine::Vec3{0.8f, 1.2f, 1}));
  EXPECT_EQ(wood.scale_style, AnimationStyle::Absolute);
  EXPECT_EQ(wood.position_style, AnimationStyle::None);
  const Frame& earth = (*Monster::frames_BlinkEarth)[1];
  EXPECT_EQ(earth.scale(), (engine::Vec3{1, 0.75f, 1}));
  EXPECT_EQ(earth.scale_style, AnimationStyle::Absolute);
  EXPECT_EQ(earth.position(), (engine::Vec3{0, -32, 0}));
  EXPECT_EQ(earth.position_style, AnimationStyle::Relative);
  for (const FrameTable& t :
       {Monster::frames_BlinkFire, Monster::frames_BlinkMetal, Monster::frames_BlinkWater}) {
    // Relative frames add up, so a sideways remainder would shift the picture further with each
    // repetition. Water steps 20 to the left in its third frame, for example, and its other frames
    // must bring that back. Only x is checked here.
    engine::Vec3 sum;
    for (const Frame& f : *t) {
      EXPECT_EQ(f.position_style, AnimationStyle::Relative);
      EXPECT_EQ(f.scale_style, AnimationStyle::None);
      sum += f.position();
    }
    EXPECT_EQ(sum.x, 0);  // the idle motions never drift sideways
  }
  EXPECT_EQ((*Monster::frames_BlinkFire)[5].position(), (engine::Vec3{0, 50, 0}));
  EXPECT_EQ((*Monster::frames_BlinkMetal)[9].position(), (engine::Vec3{0, -50, 0}));
  EXPECT_EQ((*Monster::frames_BlinkWater)[2].position(), (engine::Vec3{-20, 0, 0}));
}

// Nothing refreshes the card after the load, so its texts show what was readable while the roster
// was being made. A new record has rank 5 everywhere; seeing 12 proves that the saved ranks were
// already in reach at that moment.
TEST_F(MonsterTest, CardsFilledWhileTheRecordLoadsShowItsRanks) {
  Catalogue({Row(0, "水", 5, 3, 3, 2, 2, "敵", "速")});
  GameStatus::SetMonsterLevel(0, 3);
  GameStatus::user_status->rank()[static_cast<int>(Element::Water)] = 12;
  GameStatus::user_status->Save();
  GameStatus::ResetForTests();   // as at the start of a run: no record yet
  GameStatus::LoadUserStatus();  // the roster's cards are filled during the load
  const auto& card = GameStatus::monsters()[0]->card();
  ASSERT_TRUE(card.text_LevelMax);
  EXPECT_EQ(card.text_Level->text(), "3");
  EXPECT_EQ(card.text_LevelMax->text(), "<b>/</b> 12");
}

TEST_F(MonsterTest, StatusCardShowsASilhouetteUntilCollected) {
  Catalogue({Row(0, "水", 5, 3, 3, 2, 2, "敵", "速")});
  EXPECT_FALSE(engine::App::quitRequested()) << Joined();  // every part is there
  auto& own = *GameStatus::monsters()[0];
  // These are assertions and not expectations because the lines below follow the references
  // without a check; a missing part should end the test here instead of crashing it.
  ASSERT_TRUE(own.card().game_object);
  ASSERT_TRUE(own.card().text_EName && own.card().text_JName && own.card().text_Rarity &&
              own.card().text_EElement && own.card().text_Attribute && own.card().text_Level &&
              own.card().text_LevelMax && own.card().text_EAbilityName &&
              own.card().text_JAbilityName && own.card().emojiText_EAbilityDetail &&
              own.card().emojiText_JAbilityDetail && own.card().image_Icon &&
              own.card().rect_transform_Icon && own.card().image_Element && own.card().image &&
              own.card().button && own.card().rect_transform);
  const engine::Color card_colour = own.card().image->color;
  EXPECT_EQ(own.card().text_EName->text(), "???");
  EXPECT_EQ(own.card().text_JName->text(), "???");
  EXPECT_EQ(own.card().text_Rarity->text(), "★★\n★★★");
  EXPECT_EQ(own.card().text_EElement->text(), "Water");
  // An uncollected monster shows its coefficient letters in place of stats, which would all be 0
  // at level 0. Names and abilities are hidden, but rarity and element are not.
  EXPECT_EQ(own.card().text_Attribute->text(), "A\nA\nB\nB");
  EXPECT_EQ(own.card().text_Level->text(), "-");
  EXPECT_EQ(own.card().text_LevelMax->text(), "");
  EXPECT_EQ(own.card().text_EAbilityName->text(), "???");
  EXPECT_EQ(own.card().emojiText_JAbilityDetail->text(), "???");
  EXPECT_EQ(own.card().image_Icon->sprite->path, "Sprites/Monster/Secret");
  EXPECT_EQ(own.card().image_Icon->color, Monster::color_water);
  EXPECT_EQ(own.card().image_Element->sprite, ResourceManager::sprite_Element[4]);
  EXPECT_FALSE(own.card().button->interactable);
  own.card().Update();  // leaves the silhouette as it is
  EXPECT_EQ(own.card().text_Attribute->text(), "A\nA\nB\nB");

  GameStatus::SetMonsterLevel(0, 7);
  GameStatus::user_status->rank()[static_cast<int>(Element::Water)] = 10;
  own.card().Update();  // refreshes values but not names or pictures
  EXPECT_EQ(own.card().text_Level->text(), "7");
  EXPECT_EQ(own.card().text_LevelMax->text(), "<b>/</b> 10");
  // Coefficients 3, 3, 2, 2 at level 7 give 21, 21, 14 and, for vitality, 2 * 7 * 3 = 42.
  EXPECT_EQ(own.card().text_Attribute->text(), "21\n21\n14\n42");
  EXPECT_EQ(own.card().text_EName->text(), "???");
  EXPECT_FALSE(own.card().button->interactable);
  own.card().Initialize();
  EXPECT_EQ(own.card().text_EName->text(), "Beast 0, the Title 0");
  EXPECT_EQ(own.card().text_JName->text(), "モンスター0、称号0");
  EXPECT_EQ(own.card().text_EAbilityName->text(), "Skill 0");
  EXPECT_EQ(own.card().text_JAbilityName->text(), "能力0");
  EXPECT_EQ(own.card().image_Icon->sprite->path, "Sprites/Monster/monster_0");
  EXPECT_EQ(own.card().image->color, Monster::color_self);
  EXPECT_NE(card_colour, Monster::color_self);  // the silhouette kept the template's colour
  EXPECT_TRUE(own.card().button->interactable);

  // Both calls must be harmless on a card without objects, so that callers need not ask for the
  // camp first.
  Monster enemy(0, 3, Camp::Enemy);  // other camps have no card
  enemy.card().Initialize();
  enemy.card().Update();
  EXPECT_FALSE(enemy.card().game_object);
  EXPECT_FALSE(Monster(0, 3, Camp::Ally).card().game_object);
}

// The parts of the card, the battle panel and the field picture are declared references into
// their templates: a template that lacks one, or holds it twice, or holds it without its element,
// fails reading the resources (the game does not start on it) naming the file, the owner and
// the reference, and no monster gets a half-filled card.
TEST_F(MonsterTest, ATemplateWithoutADeclaredPartFailsTheResourcesNamingIt) {
  struct Case {
    std::string file, content, detail;
  };
  // One case for each way to fail: a named child that is absent, a root (the empty reference)
  // without its Button, and two siblings that match the same name.
  const Case cases[] = {
      {"Templates/Panel_MonsterFullData.json",
       R"({"name":"Card","components":{"Image":{},"Button":{}},"children":[)"
       R"({"name":"Panel_Name","children":[{"name":"Text_EName","components":{"Text":{}}}]}]})",
       "Templates/Panel_MonsterFullData.json: StatusCard reference \"Panel_Name/Text_JName\": "
       "no such object in this file"},
      {"Templates/Panel_MonsterBattleData.json", R"({"name":"Panel","components":{"Image":{}}})",
       "Templates/Panel_MonsterBattleData.json: BattlePanel reference \"\": the object lacks its "
       "Button element"},
      {"Templates/Panel_MonsterBattleEntity.json",
       R"({"name":"Anchor","children":[{"name":"Image_Monster","components":{"Image":{}}},)"
       R"({"name":"Image_Monster","components":{"Image":{}}}]})",
       "Templates/Panel_MonsterBattleEntity.json: FieldEntity reference \"Image_Monster\": 2 "
       "objects match"},
  };
  for (const Case& c : cases) {
    // The state of the case before has to go first. A quit request or log line left over from it
    // would let the checks below pass even if this case failed to report anything.
    engine::App::ResetForTests();
    engine::Templates::ClearCache();
    ResourceManager::ResetForTests();
    log.clear();
    // This copies the packaged templates over the one broken by the previous case, so exactly one
    // file is bad each time. It must come before the broken file is written, or it would undo it.
    WriteSharedResources();
    assets.Write(c.file, c.content);
    Catalogue({});
    EXPECT_TRUE(engine::App::quitRequested()) << c.file;
    EXPECT_EQ(engine::App::exitStatus(), ResourceManager::kQuitStatus);
    EXPECT_TRUE(Logged(ResourceManager::kResourceFailure)) << Joined();
    EXPECT_TRUE(Logged(c.detail)) << Joined();
    if (c.file == "Templates/Panel_MonsterFullData.json") {
      for (const auto& m : GameStatus::monsters()) EXPECT_FALSE(m->card().game_object);
    }
  }
}

TEST_F(MonsterTest, CardContentsByCollection) {
  Catalogue({Row(0, "火", 3, 2, 2, 2, 2)});
  Monster own(0, 0, Camp::Self);
  // content() works out what a card would show and returns it as a value, so it can be checked on
  // a monster that is not in the roster.
  FullStatusContent c = own.card().content();
  // No colour means that the card's own colour from the template is left alone; a colour is set
  // only once the monster is collected.
  EXPECT_FALSE(c.card_color);
  EXPECT_EQ(c.icon, "Secret");
  EXPECT_EQ(c.icon_color, Monster::color_fire);
  own.set_level(4);
  c = own.card().content();
  EXPECT_EQ(c.card_color, Monster::color_self);
  EXPECT_EQ(c.level_max, "<b>/</b> 5");
  EXPECT_EQ(c.attribute, "8\n8\n8\n24");
  EXPECT_TRUE(c.button_enabled);
}

TEST_F(MonsterTest, ANewRosterDropsTheOldCards) {
  Catalogue({});
  // The reference does not keep the object alive: it turns false once the object is destroyed,
  // which is how the test sees that CreateMonsters() removed the old card and did not leave it in
  // the scene beside the new one.
  const engine::Ref<engine::GameObject> old_card = GameStatus::monsters()[3]->card().game_object;
  ASSERT_TRUE(old_card);
  GameStatus::user_status->Initialize();
  GameStatus::CreateMonsters();
  EXPECT_FALSE(old_card);
  EXPECT_TRUE(GameStatus::monsters()[3]->card().game_object);
}

}  // namespace
}  // namespace jewelkin
