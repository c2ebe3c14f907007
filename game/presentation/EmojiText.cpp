#include "game/presentation/EmojiText.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteStore.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Utf.h"
#include "engine/ui/Image.h"

namespace jewelkin {

namespace {

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char32_t c = engine::Utf::Next(s, i);
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string ToUtf8(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    engine::Utf::Append(out, c);
  }
  return out;
}

}  // namespace

namespace {

// Scene and template files name emoji texts "EmojiText", with the fields of a plain text.
engine::TextAnchor ReadAlignment(engine::FieldReader& f) {
  static const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                "LowerLeft",  "LowerCenter",  "LowerRight"};
  const std::string a = f.Choice(
      "alignment",
      {names[0], names[1], names[2], names[3], names[4], names[5], names[6], names[7], names[8]},
      "UpperLeft");
  for (int i = 0; i < 9; ++i)
    if (a == names[i]) return static_cast<engine::TextAnchor>(i);
  return engine::TextAnchor::UpperLeft;
}

engine::Component* MakeEmojiText(engine::GameObject& o, const nlohmann::ordered_json& fields,
                                 engine::LoadContext&) {
  engine::FieldReader f(fields);
  const std::string text = f.String("text");
  auto* c = o.AddComponent<EmojiText>();
  c->fontSize = f.Int("fontSize", 14);
  if (c->fontSize < 1 || c->fontSize > 500) throw engine::LoadError("\"fontSize\" must be 1..500");
  c->minFontSize = f.Int("minFontSize", engine::Text::kHouseMinimum);
  if (c->minFontSize < 1 || c->minFontSize > 500)
    throw engine::LoadError("\"minFontSize\" must be 1..500");
  c->color = f.Colour("color", engine::Color::White());
  c->alignment = ReadAlignment(f);
  const std::string style =
      f.Choice("fontStyle", {"normal", "bold", "italic", "boldAndItalic"}, "normal");
  c->fontStyle = style == "bold"            ? engine::Text::FontStyle::Bold
                 : style == "italic"        ? engine::Text::FontStyle::Italic
                 : style == "boldAndItalic" ? engine::Text::FontStyle::BoldAndItalic
                                            : engine::Text::FontStyle::Normal;
  c->lineSpacing = f.Float("lineSpacing", 1);
  c->supportRichText = f.Bool("richText", true);
  c->horizontalOverflow = f.Choice("horizontalOverflow", {"wrap", "overflow"}, "wrap") == "wrap"
                              ? engine::Text::HorizontalWrapMode::Wrap
                              : engine::Text::HorizontalWrapMode::Overflow;
  c->verticalOverflow =
      f.Choice("verticalOverflow", {"truncate", "overflow"}, "truncate") == "truncate"
          ? engine::Text::VerticalWrapMode::Truncate
          : engine::Text::VerticalWrapMode::Overflow;
  c->raycastTarget = f.Bool("raycastTarget", false);
  f.Finish();
  // A text given in the file is parsed like any assigned one, once the element exists.
  if (!text.empty()) c->set_text(text);
  return c;
}

const bool kRegistered = [] {
  engine::ComponentRegistry::Register("EmojiText", MakeEmojiText);
  return true;
}();

}  // namespace

EmojiData EmojiData::Load(const std::string& path) {
  const nlohmann::ordered_json doc = engine::Assets::ReadJson(path);
  const auto datas = doc.find("datas");
  if (!doc.is_object() || datas == doc.end() || !datas->is_array())
    throw engine::AssetError(path + ": \"datas\" must be a list of key and sprite pairs");
  EmojiData data;
  for (size_t i = 0; i < datas->size(); ++i) {
    const auto& entry = (*datas)[i];
    const std::string where = path + ": datas[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() ||
        !entry.contains("sprite") || !entry["sprite"].is_string())
      throw engine::AssetError(where +
                               ": an entry is {\"key\": \"[XX]\", \"sprite\": \"Sprites/...\"}");
    EmojiSprites e;
    e.key = entry["key"].get<std::string>();
    try {
      e.sprite = engine::SpriteStore::Get(entry["sprite"].get<std::string>());
    } catch (const std::exception& error) {
      // The key stays known, so its code is still hidden from the text; it shows no picture.
      engine::Log::Error(where + ": " + error.what());
    }
    data.datas.push_back(std::move(e));
  }
  return data;
}

const EmojiData& EmojiText::asset() {
  if (!_asset) {
    try {
      _asset = std::make_unique<EmojiData>(EmojiData::Load(kAssetPath));
    } catch (const std::exception& error) {
      engine::Log::Error(error.what());
    }
    if (!_asset) {
      engine::Log::Error("_asset is null");
      // Asked once per run: the table is built once and the game goes on without pictures.
      _asset = std::make_unique<EmojiData>();
    }
  }
  return *_asset;
}

const std::map<std::u16string, engine::SpriteRef>& EmojiText::data() {
  if (!_data) {
    _data = std::make_unique<std::map<std::u16string, engine::SpriteRef>>();
    for (const EmojiSprites& e : asset().datas) {
      const std::u16string key = ToUtf16(e.key);
      if (_data->count(key)) {
        engine::Log::Error("emoji repeat,key:" + e.key);
        continue;
      }
      _data->emplace(key, e.sprite);
    }
  }
  return *_data;
}

void EmojiText::ResetForTests() {
  _asset.reset();
  _data.reset();
}

std::string EmojiText::ParserText(std::string_view content) {
  emojis.clear();
  const auto& table = data();
  const std::u16string in = ToUtf16(content);
  std::u16string out;
  out.reserve(in.size());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    if (i + 3 < n && in[i] == u'[' && table.count(in.substr(i, 4))) {
      out.push_back(kPlaceholder);
      emojis.push_back(EmojiStruct{static_cast<int>(out.size()) - 1, ToUtf8(in.substr(i, 4))});
      i += 4;
    } else {
      out.push_back(in[i]);
      ++i;
    }
  }
  return ToUtf8(out);
}

void EmojiText::set_text(std::string_view value) {
  placed_ = false;
  if (value.empty()) {
    // An empty text has no vertices to wait for: the pictures of the previous text go at once.
    emojis.clear();
    verts.clear();
    Text::set_text(value);
    engine::RectTransform& t = transform();
    for (size_t i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject()->SetActive(false);
    return;
  }
  if (value.find('[') == std::string_view::npos) {
    // No key can be in it: shown as it is, copied into the text's own buffer.
    emojis.clear();
    Text::set_text(value);
  } else {
    Text::set_text(ParserText(value));
  }
  SetVerticesDirty();
  // A text without keys while no picture shows has nothing to place or hide: it is laid out
  // when it is drawn, like any text (the status cards set theirs long before they show).
  if (emojis.empty()) {
    engine::RectTransform& t = transform();
    bool shown = false;
    for (size_t i = 0; i < t.childCount() && !shown; ++i)
      shown = t.GetChild(i)->gameObject()->activeSelf();
    if (!shown) return;
  }
  StartRoutine(ShowEmoji());
}

void EmojiText::OnMeshRebuilt(const std::vector<engine::TextQuad>& quads) {
  if (emojis.empty()) return;
  verts = quads;
  // A new mesh of a text already placed (the canvas scale changed, the element was resized):
  // the pictures follow their placeholders at once.
  if (placed_) FollowMesh(quads);
}

engine::Routine EmojiText::ShowEmoji() {
  co_await engine::Until{[this] { return vertexCount() > 0; }};
  if (emojis.empty()) {
    engine::RectTransform& t = transform();
    for (size_t i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject()->SetActive(false);
  } else if (!verts.empty()) {
    PlacePictures();
  }
  verts.clear();
}

engine::Vec3 EmojiText::PictureCentre(const engine::TextQuad& placeholder) const {
  // Centred across the placeholder's em and, upright, on the middle of the band from the
  // baseline to the capitals' height, where the letters and the ideographs of the line have
  // their middle too.
  const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  const int size = laidOutFontSize();
  const float cap = static_cast<float>(engine::GlyphAtlas::For(bold, size).Get('H').top);
  return {placeholder.pen.x + static_cast<float>(size) / 2, placeholder.pen.y + cap / 2, 0};
}

void EmojiText::PlacePictures() {
  engine::RectTransform& t = transform();
  const auto& table = data();
  for (size_t idx = 0; idx < emojis.size(); ++idx) {
    const EmojiStruct& e = emojis[idx];
    engine::RectTransform* slot = t.GetChild(idx);
    if (!slot) {
      engine::GameObject* picture = engine::GameObject::Create("emoji", gameObject());
      picture->AddComponent<engine::Image>()->raycastTarget = false;
      slot = &picture->transform();
      slot->set_localScale({1, 1, 1});
    }
    engine::Image* image = slot->gameObject()->GetComponent<engine::Image>();
    if (!image) image = slot->gameObject()->AddComponent<engine::Image>();
    slot->gameObject()->SetActive(true);
    const float side = static_cast<float>(laidOutFontSize() - 2);
    slot->set_sizeDelta({side, side});
    const size_t q = static_cast<size_t>(e.posIndex);
    if (q < verts.size()) slot->set_localPosition(PictureCentre(verts[q]));
    const auto it = table.find(ToUtf16(e.des));
    image->sprite = it == table.end() ? nullptr : it->second;
    // A key whose picture failed to load keeps its space but draws nothing.
    image->enabled = image->sprite != nullptr;
  }
  for (size_t i = emojis.size(); i < t.childCount(); ++i)
    t.GetChild(i)->gameObject()->SetActive(false);
  placed_ = true;
}

void EmojiText::FollowMesh(const std::vector<engine::TextQuad>& quads) {
  engine::RectTransform& t = transform();
  for (size_t idx = 0; idx < emojis.size() && idx < t.childCount(); ++idx) {
    const size_t q = static_cast<size_t>(emojis[idx].posIndex);
    if (q >= quads.size()) continue;
    t.GetChild(idx)->set_localPosition(PictureCentre(quads[q]));
  }
  verts.clear();
}

}  // namespace jewelkin
