/*
 * Registers a factory that turns a "PointerEvents" entry of a scene or template file into a
 * component whose onDown and onUp events call the handlers named there.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

// ---- The "PointerEvents" component of scene and template files ----
namespace {

using namespace uifile;

// Initialising this constant runs the registration during static initialisation, before main; the
// value true has no other use.
const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register("PointerEvents",
                              [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
                                FieldReader f(j);
                                auto* c = o.AddComponent<PointerEvents>();
                                BindHandlers(f, "onDown", ctx, c->onDown, Plain());
                                BindHandlers(f, "onUp", ctx, c->onUp, Plain());
                                f.Finish();
                                return c;
                              });
  return true;
}();

}  // namespace

}  // namespace engine
