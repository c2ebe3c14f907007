/*
 * Registers the "Gradient" component for scene and template files; the component just holds two
 * colours.
 */
#include "engine/ui/Gradient.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

// ---- The "Gradient" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register("Gradient",
                              [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                FieldReader f(j);
                                auto* c = o.AddComponent<Gradient>();
                                // Both colours fall back to white, which changes nothing when
                                // multiplied in, so a file can set one end alone.
                                c->topColor = f.Colour("top", Color::White());
                                c->bottomColor = f.Colour("bottom", Color::White());
                                f.Finish();
                                return c;
                              });
  return true;
}();

}  // namespace

}  // namespace engine
