/*
 * Hit-tests a graphic against its whole rectangle, in local coordinates.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/RectTransform.h"

namespace engine {

bool Graphic::HitTest(Vec2 local) const {
  return transform().rect().Contains(local);
}

}  // namespace engine
