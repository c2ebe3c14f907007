#include "game/monsters/ResourceManager.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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

const std::array<std::string, 3> ResourceManager::friend_name = {"Gale\nゲイル", "Flow\nフロウ",
                                                                 "Land\nランド"};
const std::array<std::string, 3> ResourceManager::friend_help_message = {
    "Gale came to help you!\nゲイルが助太刀に来てくれた！",
    "Flow came to help you!\nフロウが助太刀に来てくれた！",
    "Land came to help you!\nランドが助太刀に来てくれた！"};
const std::array<std::string, 3> ResourceManager::friend_gratitude = {
    "Let's do this again sometime!\n次もよろしく頼むぜ！",
    "I was saved. Thank you!\n助かったわ、ありがとう！",
    "It was a good fight!\nいい戦いだったな！"};

namespace {

constexpr size_t kCatalogueColumns = 14;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

bool IsNumberSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A plain decimal integer with optional surrounding white space and sign.
template <typename T>
T ParseInteger(std::string_view text, const char* column) {
  std::string_view s = text;
  while (!s.empty() && IsNumberSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  const bool digits_only = !s.empty() && ec == std::errc() && end == s.data() + s.size();
  const auto fail = [&](const char* why) {
    return std::runtime_error(std::string("column ") + column + " \"" + std::string(text) + "\" " +
                              why);
  };
  if (!digits_only) throw fail("is not a decimal integer");
  constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (negative) {
    if constexpr (std::is_unsigned_v<T>) {
      if (magnitude != 0) throw fail("is out of range");
      return 0;
    } else {
      if (magnitude > kMax + 1) throw fail("is out of range");
      return static_cast<T>(-static_cast<int64_t>(magnitude));
    }
  }
  if (magnitude > kMax) throw fail("is out of range");
  return static_cast<T>(magnitude);
}

Element ParseElement(std::string_view s) {
  if (s == "火") return Element::Fire;
  if (s == "土") return Element::Earth;
  if (s == "金") return Element::Metal;
  if (s == "水") return Element::Water;
  return Element::Wood;  // "木" and any other text
}

Camp ParseTarget(std::string_view s) {
  if (s == "仲") return Camp::Ally;
  if (s == "敵") return Camp::Enemy;
  return Camp::Self;  // "自" and any other text
}

Attribute ParseAttribute(std::string_view s) {
  if (s == "防") return Attribute::Defense;
  if (s == "速") return Attribute::Speed;
  return Attribute::Attack;  // "攻" and any other text
}

void Fail(const char* message, const std::string& details) {
  engine::Log::Error(message);
  engine::Log::Error(details);
  engine::App::Quit(ResourceManager::kQuitStatus);
}

engine::SpriteRef LoadSprite(const std::string& asset) {
  return engine::SpriteStore::Get(asset);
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
    engine::GameObject::Destroy(copy);
    throw;
  }
  if (font_size) {
    const auto* text = copy->GetComponentInChildren<engine::Text>(true);
    *font_size = text ? text->fontSize : 0;
  }
  if (size) {
    const engine::Rect r = copy->transform().rect();
    *size =
        Size{static_cast<int32_t>(std::trunc(r.height)), static_cast<int32_t>(std::trunc(r.width))};
  }
  engine::GameObject::Destroy(copy);
  return TemplateRef{name};
}

}  // namespace

std::string ResourceManager::NormalizeLines(std::string_view text) {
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

BaseMonster ResourceManager::ParseMonsterRow(std::string_view line, int32_t index) {
  const auto c = Split(line, '\t');
  if (c.size() < kCatalogueColumns)
    throw std::runtime_error("has " + std::to_string(c.size()) + " columns, 14 are needed");
  BaseMonster m;
  m.index = index;
  m.j_name = c[1];
  m.e_name = c[2];
  m.icon = c[3];
  m.element = ParseElement(c[4]);
  m.rarity = ParseInteger<uint32_t>(c[5], "5 (rarity)");
  m.attack_coefficient = ParseInteger<int32_t>(c[6], "6 (attack)");
  m.defense_coefficient = ParseInteger<int32_t>(c[7], "7 (defense)");
  m.speed_coefficient = ParseInteger<int32_t>(c[8], "8 (speed)");
  m.vitality_coefficient = ParseInteger<int32_t>(c[9], "9 (vitality)");
  m.ability_target = ParseTarget(c[10]);
  m.ability_attribute = ParseAttribute(c[11]);
  m.j_ability_name = c[12];
  m.e_ability_name = c[13];
  return m;
}

std::vector<std::string> ResourceManager::SplitTips(std::string_view text) {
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

void ResourceManager::ReadResources() {
  monster_sprites_.clear();
  try {
    // The full-screen backgrounds are most of the start-up's reading: decoded side by side,
    // while the templates and texts are read.
    const std::vector<std::string> backgrounds_paths = {
        "Sprites/Background/world_1", "Sprites/Background/world_2", "Sprites/Background/world_3",
        "Sprites/Background/world_4", "Sprites/Background/boss_1",  "Sprites/Background/boss_2"};
    engine::SpritePreload backgrounds(backgrounds_paths);
    template_PanelMonsterFullData = LoadTemplate("Panel_MonsterFullData", &full_status);
    template_PanelMonsterBattleData = LoadTemplate("Panel_MonsterBattleData", &battle_status);
    template_ImageCharacter = LoadTemplate("Image_Character");
    template_PanelMonsterBattleEntity = LoadTemplate("Panel_MonsterBattleEntity");
    template_TextDamage = LoadTemplate("Text_Damage", nullptr, &damage_text_font_size);
    base_monsters.clear();
    opening = engine::Assets::ReadText("Text/Opening");
    ending = engine::Assets::ReadText("Text/Ending");

    boss_e_names.clear();
    boss_j_names.clear();
    const std::string bosses = NormalizeLines(engine::Assets::ReadText("Text/Bosses"));
    int line_number = 0;
    for (std::string_view line : Split(bosses, '\n')) {
      ++line_number;
      const auto columns = Split(line, '\t');
      if (columns.size() < 2)
        throw std::runtime_error("Text/Bosses line " + std::to_string(line_number) +
                                 " has no tab between the English and the Japanese name");
      boss_e_names.emplace_back(columns[0]);
      boss_j_names.emplace_back(columns[1]);
    }

    static const char* kElementIcons[5] = {"ElementWood", "ElementFire", "ElementEarth",
                                           "ElementMetal", "ElementWater"};
    for (size_t i = 0; i < 5; ++i)
      sprite_Element[i] = LoadSprite(std::string("Sprites/Icon/") + kElementIcons[i]);
    for (size_t i = 0; i < 3; ++i)
      sprite_Friend[i] = LoadSprite("Sprites/Icon/Friend" + std::to_string(i + 1));
    sprite_Gem = LoadSprite("Sprites/Icon/Gem");
    sprite_Gold = LoadSprite("Sprites/Icon/Gold");
    sprite_SilverKey = LoadSprite("Sprites/Icon/KeySilver");
    sprite_GoldKey = LoadSprite("Sprites/Icon/KeyGold");
    sprite_Light1 = LoadSprite("Sprites/Icon/Light1");
    sprite_Light2 = LoadSprite("Sprites/Icon/Light2");
    sprite_Question = LoadSprite("Sprites/Icon/Question");
    sprite_Information = LoadSprite("Sprites/Icon/SystemMessage");
    sprite_Treasure = LoadSprite("Sprites/Icon/Treasure");
    sprite_Battle = LoadSprite("Sprites/Icon/Battle");
    sprite_Warlock = LoadSprite("Sprites/Icon/Warlock");
    sprite_FinalWarlock = LoadSprite("Sprites/Icon/FinalWarlock");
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

void ResourceManager::ReadMonsters() {
  int32_t index = 0;
  try {
    const std::string text = NormalizeLines(engine::Assets::ReadText("Text/Monsters"));
    for (std::string_view line : Split(text, '\n')) {
      BaseMonster row;
      try {
        row = ParseMonsterRow(line, index);
      } catch (const std::exception& e) {
        throw std::runtime_error("Text/Monsters row " + std::to_string(index) + " (line " +
                                 std::to_string(index + 1) + ") " + e.what());
      }
      const int64_t sum = int64_t{row.attack_coefficient} + row.defense_coefficient +
                          row.speed_coefficient + row.vitality_coefficient - 5;
      if (int64_t{row.rarity} != sum)
        Fail(kMonsterFailure, "Text/Monsters row " + std::to_string(index) + " \"" + row.e_name +
                                  "\": rarity " + std::to_string(row.rarity) +
                                  " is not the coefficients' sum minus 5 (" + std::to_string(sum) +
                                  ")");
      base_monsters.push_back(std::make_shared<const BaseMonster>(std::move(row)));
      ++index;
    }
  } catch (const std::exception& e) {
    Fail(kMonsterFailure, e.what());
  }
}

engine::SpriteRef ResourceManager::GetMonsterSprite(const std::string& name) {
  if (const auto found = monster_sprites_.find(name); found != monster_sprites_.end())
    return found->second;
  engine::SpriteRef sprite = LoadMonsterSprite(name);
  monster_sprites_.emplace(name, sprite);
  return sprite;
}

engine::SpriteRef ResourceManager::LoadMonsterSprite(const std::string& name) {
  const std::string asset = "Sprites/Monster/" + name;
  try {
    // No such picture is no sprite; a picture that is there but cannot be loaded is fatal.
    if (!engine::Assets::Exists(asset, ".png")) return nullptr;
    return engine::SpriteStore::Get(asset);
  } catch (const std::exception& e) {
    Fail(kMonsterSpriteFailure, std::string(e.what()) + "\n(while loading \"" + asset + "\")");
    return nullptr;
  }
}

std::string ResourceManager::TipsAtRandom() {
  if (!tips_read_) {
    tips_read_ = true;
    try {
      tips = SplitTips(engine::Assets::ReadText("Text/Tips"));
    } catch (const std::exception& e) {
      // The quit is pending; until then the fader shows the one tip the game itself carries.
      tips = SplitTips({});
      tips.erase(tips.begin());
      Fail(kTipsFailure, e.what());
    }
  }
  return tips[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(tips.size())))];
}

engine::GameObject* ResourceManager::Instantiate(const TemplateRef& kind,
                                                 engine::RectTransform* transform_parent) {
  return engine::Templates::Instantiate(kind.name, transform_parent);
}

engine::GameObject* ResourceManager::CreateNewFullStatus(engine::RectTransform* transform_parent) {
  return Instantiate(template_PanelMonsterFullData, transform_parent);
}

engine::GameObject* ResourceManager::CreateNewBattleStatus(
    engine::RectTransform* transform_parent) {
  return Instantiate(template_PanelMonsterBattleData, transform_parent);
}

engine::GameObject* ResourceManager::CreateNewCharacterImage(
    engine::RectTransform* transform_parent) {
  return Instantiate(template_ImageCharacter, transform_parent);
}

engine::GameObject* ResourceManager::CreateNewMonsterBattleEntity(
    engine::RectTransform* transform_parent) {
  return Instantiate(template_PanelMonsterBattleEntity, transform_parent);
}

engine::GameObject* ResourceManager::CreateNewTextDamage(engine::RectTransform* transform_parent,
                                                         float x, float y, float seconds,
                                                         const std::string& damage,
                                                         std::function<void()> action_PostProcess) {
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
  const engine::Ref<engine::GameObject> handle(text);
  manager.Animation(&text->transform(), AnimationPattern::frames_DamageText, seconds, 1,
                    [handle, action = std::move(action_PostProcess)] {
                      if (action) action();
                      if (handle) engine::GameObject::Destroy(handle.get());
                    });
  return text;
}

void ResourceManager::ReserveTextDamage(engine::RectTransform* holder, size_t count) {
  FloatingTexts::Reserve(holder, count, [](engine::RectTransform* parent) {
    engine::GameObject* copy = Instantiate(template_TextDamage, parent);
    // Laid out once with more digits than a number shows, so that later texts fit its room.
    if (auto* t = copy ? copy->GetComponent<engine::Text>() : nullptr) t->set_text("0123456789");
    return copy;
  });
}

void ResourceManager::ResetForTests() {
  FloatingTexts::Clear();
  monster_sprites_.clear();
  base_monsters.clear();
  tips.clear();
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
  for (engine::SpriteRef* s :
       {&sprite_Gem, &sprite_Gold, &sprite_SilverKey, &sprite_GoldKey, &sprite_Light1,
        &sprite_Light2, &sprite_Question, &sprite_Information, &sprite_Treasure, &sprite_Battle,
        &sprite_Warlock, &sprite_FinalWarlock, &sprite_Background_World1, &sprite_Background_World2,
        &sprite_Background_World3, &sprite_Background_World4, &sprite_Background_Boss1,
        &sprite_Background_Boss2})
    *s = {};
}

}  // namespace jewelkin
