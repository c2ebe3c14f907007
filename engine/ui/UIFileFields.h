#pragma once

// What the UI kit's file formats share: each component's file registers its own factory with
// ComponentRegistry (see the end of Button.cpp, Image.cpp, ...), reading its fields with these.
// The field names are listed in docs/ENGINE.md ("Text, drawing and UI").
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/FieldReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/LoadError.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteStore.h"
#include "engine/ui/ReferenceBinder.h"

namespace engine {

class Selectable;

namespace uifile {

using Json = nlohmann::ordered_json;

// Binds "Class.Method" (or a list of them) to a listener of ev.
template <typename Ev, typename Wrap>
void BindHandlers(FieldReader& f, const char* key, LoadContext& ctx, Ev& ev, Wrap wrap) {
  const Json* raw = f.Raw(key);
  if (!raw) return;
  auto bindOne = [&](const Json& h) {
    if (!h.is_string())
      throw LoadError(std::string("\"") + key + "\" must be \"Class.Method\" or a list of them");
    ctx.BindHandler(h.get<std::string>(),
                    [&ev, wrap](LoadContext::Action a) { ev.AddListener(wrap(std::move(a))); });
  };
  if (raw->is_array()) {
    for (const Json& h : *raw) bindOne(h);
  } else {
    bindOne(*raw);
  }
}

inline auto Plain() {
  return [](LoadContext::Action a) { return a; };
}
template <typename T>
auto Ignoring() {
  return [](LoadContext::Action a) { return [a](T) { a(); }; };
}

// A child found by path once the file is built; a missing one is logged with the node path.
template <typename T, typename Assign>
void BindPath(GameObject& o, FieldReader& f, const char* key, LoadContext& ctx, Assign assign) {
  if (!f.Has(key)) return;
  const std::string path = f.String(key);
  ReferenceBinder* binder = o.GetComponent<ReferenceBinder>();
  if (!binder) binder = o.AddComponent<ReferenceBinder>();
  const std::string where = ctx.file() + ": " + ctx.nodePath() + ": \"" + key + "\"";
  GameObject* self = &o;
  binder->Add([self, path, where, assign] {
    RectTransform* t = path == "." ? &self->transform() : self->transform().Find(path);
    T* target = nullptr;
    if constexpr (std::is_same_v<T, RectTransform>)
      target = t;
    else
      target = t ? t->gameObject()->GetComponent<T>() : nullptr;
    if (!target) {
      Log::Error(where + ": no " + (t ? "suitable component at " : "child ") + "\"" + path + "\"");
      return;
    }
    assign(target);
  });
}

// The sprite at the path of `key`; none for a missing or empty field. A missing sprite fails the
// load, naming its path.
SpriteRef ReadSprite(FieldReader& f, const char* key);
// The fields every selectable control shares.
void ReadSelectable(FieldReader& f, Selectable& s);

}  // namespace uifile
}  // namespace engine
