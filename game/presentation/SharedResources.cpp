/*
 * Reads the templates, texts, icons and backgrounds that several screens share and keeps them in
 * static members of SharedResources. ReadShared fills nearly all of them in one go and has to run
 * before the CreateNew functions, which build their copies from the TemplateRefs it stores. The
 * tips stand apart: TipsAtRandom reads them on its first call. When either read throws, the error
 * ends up in Fail, which logs it and asks the app to quit. Damage texts come from the copies
 * FloatingTexts holds in reserve when it is ready, otherwise from a fresh copy of the template.
 */
#include "game/presentation/SharedResources.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/TemplateBinding.h"
#include "engine/core/Templates.h"
#include "engine/platform/App.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/Text.h"
#include "game/presentation/AnimationManager.h"
#include "game/presentation/AnimationPattern.h"
#include "game/presentation/FloatingTexts.h"

namespace jewelkin {

// Each entry holds the English and the Japanese text in one string, split by a line break. The
// order Gale, Flow, Land is the same in friend_help_message, so one index fits both.
const std::array<std::string, 3> SharedResources::friend_name = {"Gale\nゲイル", "Flow\nフロウ",
                                                                 "Land\nランド"};
const std::array<std::string, 3> SharedResources::friend_help_message = {
    "Gale came to help you!\nゲイルが助太刀に来てくれた！",
    "Flow came to help you!\nフロウが助太刀に来てくれた！",
    "Land came to help you!\nランドが助太刀に来てくれた！"};
const std::array<std::string, 3> SharedResources::friend_gratitude = {
    "Let's do this again sometime!\n次もよろしく頼むぜ！",
    "I was saved. Thank you!\n助かったわ、ありがとう！",
    "It was a good fight!\nいい戦いだったな！"};

namespace {

engine::SpriteRef LoadSprite(const std::string& asset) {
  return engine::SpriteStore::Get(asset);
}

// The icons: checked and sized now, their pixels decoded when a screen first draws them (none
// is on the title, which comes up sooner for it).
engine::SpriteRef LoadIcon(const std::string& asset) {
  return engine::SpriteStore::GetOnFirstDraw(asset);
}

// Builds one copy to prove the template loads, that every reference declared into its copies
// finds its part (engine::TemplateBinding), and to read its size, then drops it; the engine keeps
// the parsed file for the copies the game makes.
TemplateRef LoadTemplate(const std::string& name, Size* size = nullptr,
                         int32_t* font_size = nullptr) {
  engine::GameObject* copy = engine::Templates::Instantiate(name);
  try {
    engine::TemplateBindings::CheckTemplate(name, *copy);
  } catch (...) {
    // The copy is dropped before the exception goes on to ReadShared, so a failed check leaves no
    // stray object behind.
    engine::GameObject::Destroy(copy);
    throw;
  }
  // Both measurements are read from the copy, so they have to come before it is destroyed. A
  // template without a text reports font size 0.
  if (font_size) {
    const auto* text = copy->GetComponentInChildren<engine::Text>(true);
    *font_size = text ? text->fontSize : 0;
  }
  if (size) {
    // Size takes the height first, then the width, each cut to a whole number: a rectangle 300.7
    // wide and 120.9 high gives {120, 300}.
    const engine::Rect r = copy->transform().rect();
    *size =
        Size{static_cast<int32_t>(std::trunc(r.height)), static_cast<int32_t>(std::trunc(r.width))};
  }
  engine::GameObject::Destroy(copy);
  return TemplateRef{name};
}

}  // namespace

// The parts are views into text, so the caller has to keep that string alive while it uses them.
// Empty parts are kept, and n separators always give n + 1 parts: "a,,b" split at the comma gives
// "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> SharedResources::Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // After a trailing separator start equals text.size(), which substr still accepts, giving an
      // empty last part.
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Brings line ends to a single \n in two steps: every \r becomes \n, then each pair of \n shrinks
// to one. "a\r\nb" turns into "a\n\nb" and then "a\nb". Bare \n pairs shrink as well, and four in
// a row leave two.
std::string SharedResources::NormalizeLines(std::string_view text) {
  std::string lf(text);
  for (char& c : lf)
    if (c == '\r') c = '\n';
  std::string out;
  out.reserve(lf.size());
  for (size_t i = 0; i < lf.size(); ++i) {
    out += lf[i];
    if (lf[i] == '\n' && i + 1 < lf.size() && lf[i + 1] == '\n') ++i;
  }
  return out;
}

// Makes one tip of each line and adds kAdvertisementTip at the end, so the result is never empty.
// As a line break separates tips, a break inside a tip is written as a backslash followed by n:
// the four characters a, \, n, b become three, with a real line break in the middle. A backslash
// before anything else, or at the very end, stays as it is.
std::vector<std::string> SharedResources::SplitTips(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view tip : Split(text, '\n')) out.emplace_back(tip);
  out.emplace_back(kAdvertisementTip);
  for (std::string& tip : out) {
    std::string t;
    t.reserve(tip.size());
    for (size_t i = 0; i < tip.size(); ++i) {
      if (tip[i] == '\\' && i + 1 < tip.size() && tip[i + 1] == 'n') {
        t += '\n';
        ++i;
      } else {
        t += tip[i];
      }
    }
    tip = std::move(t);
  }
  return out;
}

// Returns to its caller after asking for the quit, so the callers must leave the members in a
// state that can still be used.
void SharedResources::Fail(const char* message, const std::string& details) {
  engine::Log::Error(message);
  engine::Log::Error(details);
  engine::App::Quit(kQuitStatus);
}

void SharedResources::ReadShared() {
  try {
    // The full-screen backgrounds are most of the start-up's reading: decoded side by side,
    // while the templates and texts are read.
    const std::vector<std::string> backgrounds_paths = {
        "Sprites/Background/world_1", "Sprites/Background/world_2", "Sprites/Background/world_3",
        "Sprites/Background/world_4", "Sprites/Background/boss_1",  "Sprites/Background/boss_2"};
    // The order of the paths matters: entries 0 to 3 become the world backgrounds and 4 and 5 the
    // boss ones when the sprites are fetched by index below.
    engine::SpritePreload backgrounds(backgrounds_paths);
    template_PanelMonsterFullData = LoadTemplate("Panel_MonsterFullData", &full_status);
    template_PanelMonsterBattleData = LoadTemplate("Panel_MonsterBattleData", &battle_status);
    template_ImageCharacter = LoadTemplate("Image_Character");
    template_PanelMonsterBattleEntity = LoadTemplate("Panel_MonsterBattleEntity");
    template_TextDamage = LoadTemplate("Text_Damage", nullptr, &damage_text_font_size);
    opening = engine::Assets::ReadText("Text/Opening");
    ending = engine::Assets::ReadText("Text/Ending");

    // Emptied first because the loop appends: a second call would otherwise list every boss twice.
    boss_e_names.clear();
    boss_j_names.clear();
    const std::string bosses = NormalizeLines(engine::Assets::ReadText("Text/Bosses"));
    int line_number = 0;
    for (std::string_view line : Split(bosses, '\n')) {
      ++line_number;
      const auto columns = Split(line, '\t');
      // Columns after the second are ignored. An empty line has only one column, so a line break
      // at the end of the file fails here too. The number reported counts from 1 in the normalised
      // text.
      if (columns.size() < 2)
        throw std::runtime_error("Text/Bosses line " + std::to_string(line_number) +
                                 " has no tab between the English and the Japanese name");
      // The two lists grow together, so the same index gives one boss's name in both languages.
      boss_e_names.emplace_back(columns[0]);
      boss_j_names.emplace_back(columns[1]);
    }

    static const char* kElementIcons[5] = {"ElementWood", "ElementFire", "ElementEarth",
                                           "ElementMetal", "ElementWater"};
    // The position in kElementIcons is the element's index in sprite_Element, so reordering the
    // names would swap the icons.
    for (size_t i = 0; i < 5; ++i)
      sprite_Element[i] = LoadIcon(std::string("Sprites/Icon/") + kElementIcons[i]);
    for (size_t i = 0; i < 3; ++i)
      sprite_Friend[i] = LoadIcon("Sprites/Icon/Friend" + std::to_string(i + 1));
    sprite_Gem = LoadIcon("Sprites/Icon/Gem");
    sprite_Gold = LoadIcon("Sprites/Icon/Gold");
    sprite_SilverKey = LoadIcon("Sprites/Icon/KeySilver");
    sprite_GoldKey = LoadIcon("Sprites/Icon/KeyGold");
    sprite_Light1 = LoadIcon("Sprites/Icon/Light1");
    sprite_Light2 = LoadIcon("Sprites/Icon/Light2");
    sprite_Question = LoadIcon("Sprites/Icon/Question");
    sprite_Information = LoadIcon("Sprites/Icon/SystemMessage");
    sprite_Treasure = LoadIcon("Sprites/Icon/Treasure");
    sprite_Battle = LoadIcon("Sprites/Icon/Battle");
    sprite_Warlock = LoadIcon("Sprites/Icon/Warlock");
    sprite_FinalWarlock = LoadIcon("Sprites/Icon/FinalWarlock");
    // Completes the decoding begun at the top before the same paths are asked for one by one.
    backgrounds.Finish();
    sprite_Background_World1 = LoadSprite(backgrounds_paths[0]);
    sprite_Background_World2 = LoadSprite(backgrounds_paths[1]);
    sprite_Background_World3 = LoadSprite(backgrounds_paths[2]);
    sprite_Background_World4 = LoadSprite(backgrounds_paths[3]);
    sprite_Background_Boss1 = LoadSprite(backgrounds_paths[4]);
    sprite_Background_Boss2 = LoadSprite(backgrounds_paths[5]);
  } catch (const std::exception& e) {
    Fail(kResourceFailure, std::string(e.what()) + "\n(while reading the shared resources)");
  }
}

std::string SharedResources::TipsAtRandom() {
  if (!tips_read_) {
    // Set before the read, so a failed read is reported once and not tried again at every later
    // tip.
    tips_read_ = true;
    try {
      tips = SplitTips(engine::Assets::ReadText("Text/Tips"));
    } catch (const std::exception& e) {
      // The quit is pending; until then the fader shows the one tip the game itself carries.
      tips = SplitTips({});
      // Splitting an empty text still gives one empty tip ahead of the built-in one; removing it
      // leaves just the built-in tip.
      tips.erase(tips.begin());
      Fail(kTipsFailure, e.what());
    }
  }
  // Relies on Range leaving out its upper bound: with four tips the index runs from 0 to 3.
  return tips[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(tips.size())))];
}

engine::GameObject* SharedResources::Instantiate(const TemplateRef& kind,
                                                 engine::RectTransform* transform_parent) {
  return engine::Templates::Instantiate(kind.name, transform_parent);
}

engine::GameObject* SharedResources::CreateNewFullStatus(engine::RectTransform* transform_parent) {
  return Instantiate(template_PanelMonsterFullData, transform_parent);
}

engine::GameObject* SharedResources::CreateNewBattleStatus(
    engine::RectTransform* transform_parent) {
  return Instantiate(template_PanelMonsterBattleData, transform_parent);
}

engine::GameObject* SharedResources::CreateNewCharacterImage(
    engine::RectTransform* transform_parent) {
  return Instantiate(template_ImageCharacter, transform_parent);
}

engine::GameObject* SharedResources::CreateNewMonsterBattleEntity(
    engine::RectTransform* transform_parent) {
  return Instantiate(template_PanelMonsterBattleEntity, transform_parent);
}

engine::GameObject* SharedResources::CreateNewTextDamage(engine::RectTransform* transform_parent,
                                                         float x, float y, float seconds,
                                                         const std::string& damage,
                                                         std::function<void()> action_PostProcess) {
  // Used when no text_damage_animation_manager is set. It is static because the animation goes on
  // after this function has returned.
  static AnimationManager own_manager;
  AnimationManager& manager =
      text_damage_animation_manager ? *text_damage_animation_manager : own_manager;
  // A fight hands out the copies it made at its load.
  if (FloatingTexts::ready())
    return FloatingTexts::Show(manager, transform_parent, x, y, seconds, damage,
                               std::move(action_PostProcess));
  engine::GameObject* text = Instantiate(template_TextDamage, transform_parent);
  text->transform().set_localPosition({x, y, 0});
  if (auto* t = text->GetComponent<engine::Text>()) t->set_text(damage);
  // The callback runs later, when the text may already be gone, so it holds a Ref and tests it.
  // The test comes after action, which could itself have destroyed the text.
  const engine::Ref<engine::GameObject> handle(text);
  manager.Animation(&text->transform(), AnimationPattern::frames_DamageText, seconds, 1,
                    [handle, action = std::move(action_PostProcess)] {
                      if (action) action();
                      if (handle) engine::GameObject::Destroy(handle.get());
                    });
  return text;
}

// Uses the damage text's template but sets only the wording: position, movement and removal are
// left to the caller.
engine::GameObject* SharedResources::CreateNewTextBanner(engine::RectTransform* transform_parent,
                                                         const std::string& text) {
  engine::GameObject* o = Instantiate(template_TextDamage, transform_parent);
  if (!o) return nullptr;
  if (auto* t = o->GetComponent<engine::Text>()) t->set_text(text);
  return o;
}

void SharedResources::ReserveTextDamage(engine::RectTransform* holder, size_t count) {
  // The copies come from template_TextDamage, so ReadShared has to come first. Once they are
  // ready, CreateNewTextDamage hands them out through FloatingTexts::Show.
  FloatingTexts::Reserve(holder, count, [](engine::RectTransform* parent) {
    engine::GameObject* copy = Instantiate(template_TextDamage, parent);
    // Laid out once with more digits than a number shows, so that later texts fit its room.
    if (auto* t = copy ? copy->GetComponent<engine::Text>() : nullptr) t->set_text("0123456789");
    return copy;
  });
}

void SharedResources::ResetSharedForTests() {
  FloatingTexts::Clear();
  tips.clear();
  // Makes the next TipsAtRandom read the file again; with the list empty and this still true, it
  // would have no tip to pick.
  tips_read_ = false;
  boss_e_names.clear();
  boss_j_names.clear();
  opening.clear();
  ending.clear();
  template_PanelMonsterFullData = template_PanelMonsterBattleData = template_ImageCharacter =
      template_PanelMonsterBattleEntity = template_TextDamage = {};
  full_status = battle_status = {};
  damage_text_font_size = 0;
  sprite_Element = {};
  sprite_Friend = {};
  // A sprite member added to the class has to be added to this list too, or it keeps its picture
  // from one test to the next.
  for (engine::SpriteRef* s :
       {&sprite_Gem, &sprite_Gold, &sprite_SilverKey, &sprite_GoldKey, &sprite_Light1,
        &sprite_Light2, &sprite_Question, &sprite_Information, &sprite_Treasure, &sprite_Battle,
        &sprite_Warlock, &sprite_FinalWarlock, &sprite_Background_World1, &sprite_Background_World2,
        &sprite_Background_World3, &sprite_Background_World4, &sprite_Background_Boss1,
        &sprite_Background_Boss2})
    *s = {};
}

}  // namespace jewelkin
