/*
 * Passes a click on an active, interactable button first to the shared anyClick hook and then to
 * its own onClick handlers. A static initializer registers the loader that builds the component
 * from JSON.
 */
#include "engine/ui/Button.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIFileFields.h"

namespace engine {

// A button that is disabled or not interactable runs neither the hook nor the handlers.
void Button::OnPointerClick(const PointerEventData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  if (anyClick) anyClick(*this);
  onClick.Invoke();
}

// ---- The "Button" component of scene and template files ----
namespace {

using namespace uifile;

const bool kFileFormatRegistered = [] {
  ComponentRegistry::Register(
      "Button", [](GameObject& o, const Json& j, LoadContext& ctx) -> Component* {
        FieldReader f(j);
        auto* c = o.AddComponent<Button>();
        ReadSelectable(f, *c);
        BindHandlers(f, "onClick", ctx, c->onClick, Plain());
        // The tint target is set through a callback that receives the Graphic found for the path.
        BindPath<Graphic>(o, f, "target", ctx, [c](Graphic* g) { c->targetGraphic = g; });
        f.Finish();
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
