#include "engine/ui/Mask.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

// ---- The "Mask" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register("Mask", [](GameObject& o, const Json& j, LoadContext&) -> Component* {
    FieldReader f(j);
    auto* c = o.AddComponent<Mask>();
    c->showMaskGraphic = f.Bool("showMaskGraphic", true);
    f.Finish();
    return c;
  });
  return true;
}();

}  // namespace

}  // namespace engine
