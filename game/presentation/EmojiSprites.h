#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace jewelkin {

// One entry of the emoji table: a four-character key beginning with "[" and its picture.
struct EmojiSprites {
  std::string key;
  engine::SpriteRef sprite;
};

// The packaged emoji table ("EmojiData/EmojiData"):
//   {"datas": [{"key": "[GM]", "sprite": "Sprites/Emoji/Gem"}, ...]}
struct EmojiData {
  std::vector<EmojiSprites> datas;

  // Reads the asset at `path`. Throws engine::AssetError when it is missing or malformed, naming
  // the entry at fault; an entry whose picture cannot be loaded is logged and left out.
  static EmojiData Load(const std::string& path);
};

}  // namespace jewelkin
