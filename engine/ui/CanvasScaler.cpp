/*
 * Computes the canvas scale for a screen size and registers the component's JSON loader.
 */
#include "engine/ui/CanvasScaler.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"

#include <algorithm>

namespace engine {

// A 1080 x 1920 reference on a 1920 x 1080 screen gives min(1.78, 0.5625) = 0.5625. An empty
// screen or reference gives 1, which avoids dividing by zero and a scale of zero.
float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.f;
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

// ---- The "CanvasScaler" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "CanvasScaler", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
        FieldReader f(j);
        auto* c = o.AddComponent<CanvasScaler>();
        c->referenceResolution = f.Vector2("referenceResolution", {1080, 1920});
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
