/*
 * Reads a component's optional sprite and selectable fields out of a UI file, each with a fallback
 * for absence.
 */
#include "engine/ui/UIFileFields.h"

#include "engine/ui/Selectable.h"

namespace engine::uifile {

SpriteRef ReadSprite(FieldReader& f, const char* key) {
  if (!f.Has(key)) return nullptr;
  const std::string path = f.String(key);
  if (path.empty()) return nullptr;
  return SpriteStore::Get(path);  // a missing sprite fails the load, naming its path
}

void ReadSelectable(FieldReader& f, Selectable& s) {
  // Interactable and transition fall back to fixed defaults, while the colours fall back to what s
  // already holds.
  s.interactable = f.Bool("interactable", true);
  s.normalColor = f.Colour("normalColor", s.normalColor);
  s.pressedColor = f.Colour("pressedColor", s.pressedColor);
  s.disabledColor = f.Colour("disabledColor", s.disabledColor);
  s.tintTransition = f.Choice("transition", {"tint", "none"}, "tint") == "tint";
}

}  // namespace engine::uifile
