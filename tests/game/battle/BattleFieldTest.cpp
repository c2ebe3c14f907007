#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gradient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/BossMonster.h"
#include "game/monsters/DamageRules.h"
#include "tests/game/battle/BattleFixture.h"

namespace jewelkin {
namespace {

using engine::Vec3;
using testing::BattleFixture;

class BattleFieldTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // 0 Wood, 1 Fire, with vitality coefficient 2: 6 per level.
    Catalogue({Row(0, "木", 1, 3, 1, 2, 2), Row(1, "火", 1, 3, 1, 2, 2)});
    field = &engine::GameObject::Create("Panel_BattleField")->transform();
    row = &engine::GameObject::Create("Panel_BattleStatus")->transform();
  }
  // Runs frames until the monster is idle; returns how many it took.
  static int UntilIdle(Monster& m, int limit = 600) {
    int n = 0;
    while (m.action > 0 && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
  std::shared_ptr<Monster> OnField(int32_t id, int32_t level, Camp camp, Vec3 at) {
    auto m = New(id, level, camp);
    m->panel().rect_transform()->SetParent(row);
    m->entity().PutToBattleField(field, at);
    UntilIdle(*m);
    return m;
  }
  static std::vector<std::string> Texts(engine::RectTransform* under) {
    std::vector<engine::Text*> texts;
    under->gameObject()->GetComponentsInChildren<engine::Text>(texts, true);
    std::vector<std::string> out;
    for (auto* t : texts) out.push_back(t->text());
    return out;
  }
  // The floating numbers placed on the field itself (not inside a fighter's anchor).
  std::vector<engine::Text*> FieldNumbers() const {
    std::vector<engine::Text*> out;
    for (size_t i = 0; i < field->childCount(); ++i)
      if (auto* t = field->GetChild(i)->gameObject()->GetComponent<engine::Text>())
        out.push_back(t);
    return out;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
  engine::RectTransform* field = nullptr;
  engine::RectTransform* row = nullptr;
};

TEST_F(BattleFieldTest, AJewelFallsInAndBecomesTheMonster) {
  const auto m = New(0, 5, Camp::Self);
  m->entity().PutToBattleField(field, {40, -60, 0});
  EXPECT_EQ(m->action, 1);
  EXPECT_EQ(m->entity().rect_transform_Anchor()->parent(), field);
  EXPECT_EQ(m->entity().x(), 40);
  EXPECT_EQ(m->entity().y(), -60);
  EXPECT_EQ(m->entity().image_Monster()->sprite, ResourceManager::sprite_Gem);
  EXPECT_EQ(m->entity().rect_transform_Monster()->localPosition(), (Vec3{-1000, 500, 0}));
  EXPECT_EQ(m->entity().rect_transform_Vitality()->localScale(), (Vec3{0, 0, 0}));
  // The second bounce point is passed on the way down.
  bool bounced = false;
  int frames = 0;
  while (m->entity().image_Monster()->sprite == ResourceManager::sprite_Gem && frames < 100) {
    Frames(1);
    ++frames;
    const Vec3 p = m->entity().rect_transform_Monster()->localPosition();
    bounced |= std::abs(p.x + 200) < 1 && std::abs(p.y - 200) < 1;
  }
  EXPECT_TRUE(bounced);
  EXPECT_NEAR(frames, 30, 1);  // 0.5 s of fall, then the light
  EXPECT_EQ(m->entity().image_Monster()->sprite, ResourceManager::sprite_Light2);
  EXPECT_EQ(m->entity().rect_transform_Monster()->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(m->entity().rect_transform_Vitality()->localScale(), (Vec3{1, 1, 1}));
  const int flash = UntilIdle(*m);
  EXPECT_NEAR(frames + flash, 42, 2);  // about 0.7 s busy in all
  EXPECT_EQ(m->action, 0);
  EXPECT_EQ(m->entity().image_Monster()->sprite, m->sprite());
  EXPECT_EQ(m->entity().rect_transform_Monster()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(BattleFieldTest, EveryCampFallsFromItsOwnSide) {
  const std::pair<Camp, Vec3> cases[] = {{Camp::Enemy, {1000, 500, 0}},
                                         {Camp::Ally, {436, -200, 0}}};
  for (const auto& [camp, start] : cases) {
    const auto m = New(1, 2, camp);
    m->entity().PutToBattleField(field, {0, 0, 0});
    EXPECT_EQ(m->entity().rect_transform_Monster()->localPosition(), start);
    UntilIdle(*m);
    EXPECT_EQ(m->action, 0);
    m->entity().ReturnFromBattleField();
    EXPECT_EQ(m->action, 1);
    UntilIdle(*m);
    EXPECT_FALSE(m->entity().game_object_Anchor()->activeSelf());
    EXPECT_EQ(m->entity().image_Monster()->sprite, ResourceManager::sprite_Gem);
  }
}

TEST_F(BattleFieldTest, PanelStepsEndExactly) {
  const auto enemy = New(0, 1, Camp::Enemy), member = New(0, 1, Camp::Self);
  enemy->panel().rect_transform()->set_localPosition({700, 900, 0});
  member->panel().rect_transform()->set_localPosition({120, 60, 0});
  enemy->panel().Forward();
  member->panel().Forward();
  Frames(20);
  EXPECT_EQ(enemy->panel().rect_transform()->localPosition(), (Vec3{700, 870, 0}));
  EXPECT_EQ(member->panel().rect_transform()->localPosition(), (Vec3{120, 90, 0}));
  // A step forward that starts while a step back runs ends 30 from where the panel was then.
  member->panel().Backward();
  Frames(6);
  const float y = member->panel().rect_transform()->localPosition().y;
  member->panel().Forward();
  Frames(30);
  EXPECT_FLOAT_EQ(member->panel().rect_transform()->localPosition().y, y + 30);
}

TEST_F(BattleFieldTest, PanelShowsTheBattleValuesAndIsRebuiltWhenGone) {
  const auto m = New(1, 4, Camp::Enemy);  // attack 12, defense 4, speed 8, vitality 24
  m->ResetBattleData();
  EXPECT_EQ(m->panel().existing_game_object(), nullptr);  // a reset builds no panel
  EXPECT_EQ(m->panel().text_Level.get(), nullptr);
  m->current_attack = 20;
  m->panel().Update();  // builds it: the button is reached through its property
  ASSERT_TRUE(m->panel().text_Attribute);
  EXPECT_EQ(m->panel().text_EName->text(), "Beast 1");
  EXPECT_EQ(m->panel().text_JName->text(), "モンスター1");
  EXPECT_EQ(m->panel().text_Rarity->text(), "★");
  EXPECT_EQ(m->panel().text_Attribute->text(), "<color=#88ff88><b>20</b></color>\n4\n8");
  EXPECT_EQ(m->panel().text_Vitality->text(), "24");
  EXPECT_EQ(m->panel().image()->color, Monster::color_enemy);
  EXPECT_EQ(m->panel().image_Icon->color, Monster::color_fire);
  EXPECT_FLOAT_EQ(m->panel().slider_Vitality->maxValue(), 24);
  for (const auto& [vitality, pressable] : {std::pair{0, false}, std::pair{1, true}}) {
    m->current_vitality = vitality;
    m->panel().Update();
    EXPECT_EQ(m->panel().button()->interactable, pressable);
    EXPECT_EQ(m->panel().text_Vitality->text(), std::to_string(vitality));
  }
  engine::Ref<engine::GameObject> old = m->panel().game_object();
  engine::GameObject::Destroy(old.get());  // its scene went away
  Frames(1);
  m->ResetBattleData();
  EXPECT_NE(m->panel().game_object(), old.get());
  EXPECT_EQ(m->panel().text_Vitality->text(), "24");
  engine::GameObject* anchor = m->entity().game_object_Anchor();
  engine::GameObject::Destroy(anchor);
  Frames(1);
  EXPECT_NE(m->entity().game_object_Anchor(), nullptr);
  EXPECT_NE(m->entity().rect_transform_Anchor(), nullptr);
  m->Dispose();
  Frames(1);
  EXPECT_EQ(m->panel().existing_game_object(), nullptr);
}

TEST_F(BattleFieldTest, AfterALevelUpTheVitalityBarsShowTheNewFullValue) {
  const auto m = OnField(0, 5, Camp::Self, {0, 0, 0});  // vitality 30
  ASSERT_FLOAT_EQ(m->panel().slider_Vitality->value(), 30);
  EXPECT_EQ(m->panel().text_Level->text(), "5");
  m->set_level(10);
  m->ResetBattleData();  // vitality 60, above the bars' old maximum
  EXPECT_FLOAT_EQ(m->panel().slider_Vitality->maxValue(), 60);
  EXPECT_FLOAT_EQ(m->panel().slider_Vitality->value(), 60);
  EXPECT_FLOAT_EQ(m->entity().slider_Vitality->maxValue(), 60);
  EXPECT_FLOAT_EQ(m->entity().slider_Vitality->value(), 60);
  EXPECT_EQ(m->panel().text_Vitality->text(), "60");
  EXPECT_EQ(m->panel().text_Level->text(), "10");
}

TEST_F(BattleFieldTest, AnAttackPushesTheTargetBackAndShowsTheDamageTwice) {
  engine::Random::InitState(3);
  const auto a = OnField(1, 10, Camp::Self, {150, -230, 0});   // attack 30
  const auto t = OnField(0, 10, Camp::Enemy, {250, -280, 0});  // defense 10, vitality 60
  BattleStatus::allies = {a};
  a->entity().AttackTo(t.get());
  EXPECT_EQ(a->action, 1);
  EXPECT_EQ(a->entity().image_Monster()->color, engine::Color::White());  // white while lunging
  const int lunge = UntilIdle(*a);
  EXPECT_NEAR(lunge, 6, 1);
  EXPECT_EQ(a->entity().image_Monster()->color, a->color_element());
  EXPECT_EQ(t->action, 1);  // knocked back
  const int damage = 60 - t->current_vitality;
  EXPECT_GE(damage, 20);
  EXPECT_LE(damage, 20 + a->max_level());
  EXPECT_TRUE(Has(Texts(t->panel().rect_transform()), std::to_string(damage)));
  const int push = UntilIdle(*t);
  EXPECT_NEAR(push, 12, 1);
  // Pushed by 1.6 of (100, -50), kept inside the square: it ends at the corner.
  EXPECT_NEAR(t->entity().rect_transform_Anchor()->localPosition().x, 300, 10);
  EXPECT_NEAR(t->entity().rect_transform_Anchor()->localPosition().y, -300, 5);
  // The second number starts on the field where the target ended up, drawn after both fighters,
  // coloured by the camp, 1 + damage / 60 times as large.
  std::vector<engine::Text*> numbers = FieldNumbers();
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0]->text(), std::to_string(damage));
  EXPECT_EQ(numbers[0]->fontSize, DamageRules::DamageFontSize(damage, 60, DamageTextSize()));
  EXPECT_EQ(numbers[0]->gameObject()->GetComponent<engine::Gradient>()->bottomColor,
            Monster::color_enemy);
  EXPECT_NEAR(numbers[0]->transform().localPosition().x, 300, 12);
  EXPECT_GT(numbers[0]->transform().GetSiblingIndex(),
            a->entity().rect_transform_Anchor()->GetSiblingIndex());
  EXPECT_GT(numbers[0]->transform().GetSiblingIndex(),
            t->entity().rect_transform_Anchor()->GetSiblingIndex());
  EXPECT_TRUE(Texts(t->entity().rect_transform_Anchor()).empty());
  Frames(70);  // the numbers rise and go
  EXPECT_TRUE(FieldNumbers().empty());
  EXPECT_EQ(t->panel().image()->color, Monster::color_enemy);  // the flash is over
  EXPECT_EQ(t->entity().image_Monster()->color, t->color_element());
}

TEST_F(BattleFieldTest, ABeatenTargetTurnsIntoAJewelAndLeaves) {
  const auto a = OnField(1, 30, Camp::Enemy, {0, 0, 0});  // attack 90
  const auto t = OnField(0, 2, Camp::Self, {0, 100, 0});  // vitality 12
  a->entity().AttackTo(t.get());
  UntilIdle(*a);
  EXPECT_EQ(t->current_vitality, 0);
  EXPECT_TRUE(t->is_dead());
  EXPECT_FALSE(t->panel().button()->interactable);
  // Twice on the way out (after the knock-back and after the flash): each chain ends its own.
  int n = 0;
  int most = 0;
  while ((t->action > 0 || n < 5) && n < 300) {
    Frames(1);
    most = std::max(most, t->action);
    ++n;
  }
  EXPECT_EQ(most, 2);
  EXPECT_EQ(t->action, 0);
  EXPECT_FALSE(t->entity().game_object_Anchor()->activeSelf());
}

TEST_F(BattleFieldTest, ZeroDamageStillShowsAndFlashes) {
  engine::Random::InitState(11);
  const auto a = OnField(0, 1, Camp::Ally, {0, 0, 0});     // attack 3, max level 1
  const auto t = OnField(1, 20, Camp::Enemy, {0, 50, 0});  // defense 20
  // Find a seed whose draw is 0, so the hit does no damage at all.
  int32_t seed = 0;
  for (;; ++seed) {
    BattleStatus::rolls.Seed(seed);
    if (BattleStatus::rolls.Range(0, 2) == 0) break;
  }
  BattleStatus::rolls.Seed(seed);
  a->entity().AttackTo(t.get());
  UntilIdle(*a);
  EXPECT_EQ(t->current_vitality, t->vitality());
  EXPECT_TRUE(Has(Texts(t->panel().rect_transform()), "0"));
  UntilIdle(*t);
  ASSERT_EQ(FieldNumbers().size(), 1u);
  EXPECT_EQ(FieldNumbers()[0]->text(), "0");
  Frames(2);
  EXPECT_NE(t->entity().image_Monster()->color, t->color_element());  // flashing
}

// How much of the smaller of two floating numbers of one parent the other covers: their glyph
// boxes around where each rose from, as tall as the font size and 0.6 of it wide per digit (the
// bold digits' advance).
float Overlap(engine::Text& a, engine::Text& b) {
  const auto box = [](engine::Text& t) {
    const Vec3 c = t.gameObject()->transform().localPosition();
    const auto size = static_cast<float>(t.fontSize);
    const float w = 0.6f * size * static_cast<float>(t.text().size()) / 2, h = size / 2;
    return std::array<float, 4>{c.x - w, c.y - h, c.x + w, c.y + h};
  };
  const auto p = box(a), q = box(b);
  const float w = std::max(0.0f, std::min(p[2], q[2]) - std::max(p[0], q[0]));
  const float h = std::max(0.0f, std::min(p[3], q[3]) - std::max(p[1], q[1]));
  const float smaller = std::min((p[2] - p[0]) * (p[3] - p[1]), (q[2] - q[0]) * (q[3] - q[1]));
  return smaller > 0 ? w * h / smaller : 1.0f;
}

TEST_F(BattleFieldTest, QuickHitsOnOneFighterShowTheirNumbersApart) {
  // Small hits at the template's size and full hits at twice its size (vitality 6 a level), of
  // two and three digits, three in one frame, on the fighter's panel and on the field.
  const std::pair<int32_t, int32_t> cases[] = {{5, 7}, {5, 30}, {50, 300}};
  for (const auto& [level, damage] : cases) {
    SCOPED_TRACE(damage);
    const auto t = OnField(0, level, Camp::Enemy, {0, 50, 0});
    for (int i = 0; i < 3; ++i) t->entity().TakeDamage(damage, nullptr);  // no lunge: shown at once
    std::vector<engine::Text*> on_panel;
    engine::RectTransform* panel = t->panel().rect_transform();
    for (size_t i = 0; i < panel->childCount(); ++i) {
      engine::GameObject* child = panel->GetChild(i)->gameObject();
      if (child->GetComponent<engine::Gradient>())
        on_panel.push_back(child->GetComponent<engine::Text>());
    }
    for (const auto& numbers : {FieldNumbers(), on_panel}) {
      ASSERT_EQ(numbers.size(), 3u);
      for (size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_NE(numbers[i], nullptr);
        EXPECT_EQ(numbers[i]->text(), std::to_string(damage));
        for (size_t j = i + 1; j < numbers.size(); ++j)
          EXPECT_LT(Overlap(*numbers[i], *numbers[j]), 0.1f) << i << " and " << j;
      }
    }
    Frames(90);  // the numbers float away
    t->entity().ReturnFromBattleField();
    UntilIdle(*t);
  }
}

TEST_F(BattleFieldTest, NumbersOfAFighterAtTheFieldsEdgeStayOnTheField) {
  field->set_sizeDelta({1080, 1920});  // the screen's field, its centre at the pivot
  for (const float x : {-480.0f, 480.0f}) {
    SCOPED_TRACE(x);
    const auto t = OnField(0, 5, Camp::Enemy, {x, 50, 0});
    for (int i = 0; i < 3; ++i) t->entity().TakeDamage(7, nullptr);
    const std::vector<engine::Text*> numbers = FieldNumbers();
    ASSERT_EQ(numbers.size(), 3u);
    for (engine::Text* n : numbers) {
      const float half =
          0.6f * static_cast<float>(n->fontSize) * static_cast<float>(n->text().size()) / 2;
      const float at = n->gameObject()->transform().localPosition().x;
      EXPECT_GE(at - half, -540.0f);
      EXPECT_LE(at + half, 540.0f);
    }
    Frames(90);
    t->entity().ReturnFromBattleField();
    UntilIdle(*t);
  }
}

}  // namespace
}  // namespace jewelkin

namespace jewelkin {
namespace {

// A derived kind, as the boss monsters are: it chains its own steps through
// IfAlive and holds itself weakly with engine::Ref.
struct ChainingMonster : Monster {
  using Monster::Monster;
  int steps = 0;
  void Chain(engine::RectTransform* t) {
    animation_manager.Animation(t, BattlePanel::frames_Forward, 0.1f, 1, IfAlive([](Monster& m) {
                                  ++static_cast<ChainingMonster&>(m).steps;
                                }));
  }
};

TEST_F(BattleFieldTest, CompletionsOfADroppedMonsterTouchNothing) {
  engine::RectTransform* t = &engine::GameObject::Create("E")->transform();
  auto kept = std::make_shared<ChainingMonster>(0, 3, Camp::Enemy);
  auto dropped = std::make_shared<ChainingMonster>(0, 3, Camp::Enemy);
  const engine::Ref<ChainingMonster> handle(dropped.get());
  kept->Chain(t);
  dropped->Chain(t);
  dropped.reset();
  EXPECT_FALSE(handle);
  Frames(30);
  EXPECT_EQ(kept->steps, 1);

  // A target dropped during the attacker's lunge is not hit; the attacker still ends its lunge.
  const auto a = OnField(1, 10, Camp::Self, {150, -230, 0});
  auto target = OnField(0, 10, Camp::Enemy, {250, -280, 0});
  a->entity().AttackTo(target.get());
  target.reset();
  Frames(30);
  EXPECT_EQ(a->entity().image_Monster()->color, a->color_element());
}

}  // namespace
}  // namespace jewelkin

namespace jewelkin {
namespace {

// A hit that leaves a single point of vitality keeps the monster on the field with its bar; the
// last point taken, it turns into its jewel and its bar goes with the picture.
TEST_F(BattleFieldTest, OnlyTheLastPointOfVitalitySendsAMonsterOff) {
  const auto t = OnField(0, 5, Camp::Enemy, {0, 50, 0});
  t->current_vitality = 4;
  t->entity().TakeDamage(3, nullptr);
  Frames(90);
  ASSERT_EQ(t->current_vitality, 1);
  EXPECT_TRUE(t->entity().game_object_Anchor()->activeSelf());
  EXPECT_EQ(t->entity().image_Monster()->sprite, t->sprite());
  EXPECT_EQ(t->entity().rect_transform_Vitality()->localScale(), (Vec3{1, 1, 1}));
  t->entity().TakeDamage(1, nullptr);
  Frames(90);
  EXPECT_FALSE(t->entity().game_object_Anchor()->activeSelf());
  EXPECT_EQ(t->entity().image_Monster()->sprite, ResourceManager::sprite_Gem);
  EXPECT_EQ(t->entity().rect_transform_Vitality()->localScale().x, 0);
}

// A monster standing on the field hops as its element does and turns round now and then, a
// few seconds apart at most.
TEST_F(BattleFieldTest, AMonsterOnTheFieldHopsAndTurnsRoundNowAndThen) {
  const auto m = OnField(1, 5, Camp::Self, {0, -50, 0});
  int turning = 0, hopping = 0;
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    engine::RectTransform* picture = m->entity().rect_transform_Monster();
    turning += std::abs(picture->localEulerAngles().y) > 10;
    hopping += std::abs(picture->localPosition().y) > 10;
  }
  EXPECT_GT(turning, 0);
  EXPECT_GT(hopping, 0);
}

// The vitality bars of a picture on the field, of the boss's picture and of a panel run from 0 to
// the full vitality and show the current one as soon as they are built, and again after each
// hit, whoever deals it; at 0 they are empty.
TEST_F(BattleFieldTest, VitalityBarsShowTheCurrentShareOfTheFullVitality) {
  for (const bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "the boss" : "a monster");
    std::shared_ptr<Monster> m =
        boss ? std::shared_ptr<Monster>(std::make_shared<BossMonster>(0)) : New(0, 5, Camp::Enemy);
    const int32_t full = m->vitality();
    ASSERT_GE(full, 10);
    m->current_vitality = full - 4;  // hurt in an earlier try, before its picture exists
    m->entity().game_object_Anchor();
    engine::Slider* bar = m->entity().slider_Vitality.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->minValue(), 0);
    EXPECT_FLOAT_EQ(bar->maxValue(), static_cast<float>(full));
    EXPECT_FLOAT_EQ(bar->value(), static_cast<float>(full - 4));

    m->panel().rect_transform()->SetParent(row);
    m->entity().PutToBattleField(field, {0, 0, 0});
    m->entity().TakeDamage(3, nullptr);
    ASSERT_EQ(m->current_vitality, full - 7);
    for (engine::Slider* s : {bar, m->panel().slider_Vitality.get()})
      EXPECT_FLOAT_EQ(s->value(), static_cast<float>(full - 7));
    EXPECT_EQ(m->panel().text_Vitality->text(), std::to_string(full - 7));
    m->entity().TakeDamage(full, nullptr);
    ASSERT_EQ(m->current_vitality, 0);
    for (engine::Slider* s : {bar, m->panel().slider_Vitality.get()})
      EXPECT_FLOAT_EQ(s->normalizedValue(), 0);
    EXPECT_EQ(m->panel().text_Vitality->text(), "0");
    Frames(120);
  }
}

// A hit makes the struck fighter's panel flash, and the panel takes its camp's colour again.
TEST_F(BattleFieldTest, AHitFlashesThePanelOfTheFighterHit) {
  for (const bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "the boss" : "a monster");
    std::shared_ptr<Monster> m = boss ? std::shared_ptr<Monster>(std::make_shared<BossMonster>(0))
                                      : OnField(0, 5, Camp::Enemy, {0, 50, 0});
    m->panel().rect_transform()->SetParent(row);
    if (boss) {
      m->entity().PutToBattleField(field, {0, 50, 0});
      UntilIdle(*m);
    }
    const engine::Color camp = m->color_camp();
    ASSERT_EQ(m->panel().image()->color, camp);
    m->entity().TakeDamage(1, nullptr);
    int flashing = 0;
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      flashing += m->panel().image()->color != camp;
    }
    EXPECT_GE(flashing, 3);
    EXPECT_EQ(m->panel().image()->color, camp);
  }
}

// A hit on the boss sways it back to within a little of its home, wherever it stood.
TEST_F(BattleFieldTest, AHitSwaysTheBossBackNearItsHome) {
  const auto boss = std::make_shared<BossMonster>(0);
  boss->panel().rect_transform()->SetParent(row);
  boss->entity().home_offset = {0, 140, 0};
  boss->entity().PutToBattleField(field, {180, 40, 0});
  UntilIdle(*boss);
  boss->entity().TakeDamage(1, nullptr);
  Frames(20);  // the sway takes a fifth of a second
  EXPECT_LE(std::abs(boss->entity().x() - 0), 50);
  EXPECT_LE(std::abs(boss->entity().y() - 140), 50);
}

// After a blow the attacker and the struck fighter drift back to their homes on the field
// (within the drift's spread) in a second, wherever the lunge and the knock-back took them.
TEST_F(BattleFieldTest, AfterABlowBothFightersDriftHome) {
  engine::Random::InitState(5);
  const auto a = OnField(1, 10, Camp::Self, {150, -230, 0});
  const auto t = OnField(0, 10, Camp::Enemy, {250, -280, 0});
  a->entity().home_offset = {-300, 100, 0};
  t->entity().home_offset = {300, 300, 0};
  a->entity().AttackTo(t.get());
  UntilIdle(*a);
  UntilIdle(*t);
  Frames(63);  // a second and a little
  for (const auto& m : {a, t}) {
    SCOPED_TRACE(m == a ? "the attacker" : "the struck");
    const Vec3 home = m->entity().home_offset;
    EXPECT_LE(std::abs(static_cast<float>(m->entity().x()) - home.x), 100);
    EXPECT_LE(std::abs(static_cast<float>(m->entity().y()) - home.y), 100);
  }
}

// A panel steps towards the field when its monster acts and back afterwards: the members' row
// lies under the field and steps up, the opponents' above it and steps down, all the way.
TEST_F(BattleFieldTest, PanelsStepTowardsTheFieldAndBack) {
  struct Case {
    Camp camp;
    bool forward;
    float towards;  // the sign of the step on y
  };
  const Case cases[] = {{Camp::Self, true, 1},
                        {Camp::Self, false, -1},
                        {Camp::Enemy, true, -1},
                        {Camp::Enemy, false, 1},
                        {Camp::Ally, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.camp) << (c.forward ? " forward" : " back"));
    const auto m = New(0, 1, c.camp);
    m->panel().rect_transform()->set_localPosition({100, 500, 0});
    if (c.forward)
      m->panel().Forward();
    else
      m->panel().Backward();
    // Every frame of the step moves the same way, and it ends 30 away.
    float last = 500;
    for (int i = 0; i < 12; ++i) {
      Frames(1);
      const float y = m->panel().rect_transform()->localPosition().y;
      EXPECT_GE((y - last) * c.towards, 0) << "frame " << i;
      last = y;
    }
    EXPECT_GT((last - 500) * c.towards, 0);
    Frames(12);
    EXPECT_FLOAT_EQ(m->panel().rect_transform()->localPosition().y, 500 + 30 * c.towards);
  }
}

}  // namespace
}  // namespace jewelkin
