#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Text.h"
#include "game/presentation/EmojiSprites.h"

namespace jewelkin {

// A text element that shows the emoji keys of its text as inline pictures: each key of the
// emoji table becomes one ideographic space (U+3000) in the displayed text, and a picture, a
// child object of this element, is laid over that space. Every child of an emoji text is a
// picture slot: slots are reused in order and the spare ones are kept hidden.
class EmojiText : public engine::Text {
 public:
  struct EmojiStruct {
    int posIndex = 0;  // UTF-16 index of the placeholder in the displayed text
    std::string des;   // the key
  };

  static constexpr const char* kAssetPath = "EmojiData/EmojiData";
  static constexpr const char16_t kPlaceholder = u'\u3000';

  // Parses a non-empty text (keys become placeholders), shows it and starts the placement.
  void set_text(std::string_view value) override;
  // The displayed text and its keys; refills `emojis`.
  std::string ParserText(std::string_view content);

  // The table, read from the packaged asset on first use and kept for the whole run. A missing
  // asset logs "_asset is null" and leaves the table empty; a repeated key logs
  // "emoji repeat,key:<key>" and the first entry of the key wins.
  static const EmojiData& asset();
  static const std::map<std::u16string, engine::SpriteRef>& data();
  // Forgets the table, so that a test can read another asset.
  static void ResetForTests();

  std::vector<engine::TextQuad> verts;  // quads of the last mesh, kept only while keys wait
  std::vector<EmojiStruct> emojis;

 protected:
  void OnMeshRebuilt(const std::vector<engine::TextQuad>& quads) override;

 private:
  engine::Routine ShowEmoji();
  // Lays the pictures over their placeholders, from `verts`.
  void PlacePictures();
  // Where a picture's centre goes for the quad of its placeholder.
  engine::Vec3 PictureCentre(const engine::TextQuad& placeholder) const;
  // Moves the pictures already placed onto a new mesh of the same text.
  void FollowMesh(const std::vector<engine::TextQuad>& quads);

  bool placed_ = false;  // the pictures of the current text are on screen

  static inline std::unique_ptr<EmojiData> _asset;
  static inline std::unique_ptr<std::map<std::u16string, engine::SpriteRef>> _data;
};

}  // namespace jewelkin
