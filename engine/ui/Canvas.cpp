/*
 * Registers the loader that creates a canvas from JSON, as part of static initialization.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

// ---- The "Canvas" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register("Canvas",
                              [](GameObject& o, const Json& j, LoadContext&) -> Component* {
                                FieldReader f(j);
                                auto* c = o.AddComponent<Canvas>();
                                // Only the sort order is read from the file, 0 when absent. The
                                // scale factor is not a file field: it starts at 1 and the layout
                                // phase sets it.
                                c->sortOrder = f.Int("sortOrder", 0);
                                f.Finish();
                                return c;
                              });
  return true;
}();

}  // namespace

}  // namespace engine
