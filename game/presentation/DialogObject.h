#pragma once

#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"
#include "game/presentation/AnimationManager.h"

namespace jewelkin {

// One request of the dialog queue: what the dialog shows and what runs when it opens and closes.
class DialogObject {
 public:
  DialogObject(engine::SpriteRef sprite_title, std::string title,
               engine::RectTransform* rect_transform_DialogItem, std::string message,
               bool ok_cancel_mode, Action action_OK, Action action_Cancel, Action action_Open)
      : sprite_title(std::move(sprite_title)),
        title(std::move(title)),
        rect_transform_DialogItem(rect_transform_DialogItem),
        message(std::move(message)),
        ok_cancel_mode(ok_cancel_mode),
        action_OK(std::move(action_OK)),
        action_Cancel(std::move(action_Cancel)),
        action_Open(std::move(action_Open)) {}

  engine::SpriteRef sprite_title;
  std::string title;
  // Shown in the message box instead of the message; a destroyed item counts as none.
  engine::Ref<engine::RectTransform> rect_transform_DialogItem;
  std::string message;
  bool ok_cancel_mode = false;
  Action action_OK;
  Action action_Cancel;
  Action action_Open;
};

}  // namespace jewelkin
