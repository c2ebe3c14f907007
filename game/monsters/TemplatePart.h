#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace jewelkin {

// A piece of a panel or entity template copy, looked up by child name ("" for the copy's root);
// a template without it is a packaging fault that must not pass unnoticed.
template <typename T>
T* TemplatePart(engine::GameObject* root, std::string_view path) {
  engine::RectTransform* t = path.empty() ? &root->transform() : root->transform().Find(path);
  T* part = nullptr;
  if (t) {
    if constexpr (std::is_same_v<T, engine::RectTransform>)
      part = t;
    else
      part = t->gameObject()->template GetComponent<T>();
  }
  if (!part)
    throw std::runtime_error("template \"" + root->name + "\" has no " +
                             (t ? "suitable component at " : "child ") + "\"" + std::string(path) +
                             "\"");
  return part;
}

}  // namespace jewelkin
