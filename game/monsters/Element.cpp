/*
 * Maps an element to its display texts through three separate switches without a common table, so
 * a new element or a changed sign must be entered in each of them.
 */
#include "game/monsters/Element.h"

namespace jewelkin {

std::string ElementToEmoji(Element element) {
  switch (element) {
    case Element::Wood:
      return "㊍";
    case Element::Fire:
      return "㊋";
    case Element::Earth:
      return "㊏";
    case Element::Metal:
      return "㊎";
    case Element::Water:
      return "㊌";
    // Void ends here, as does a number cast to Element that matches no enumerator, so callers can
    // append the result without checking first.
    default:
      return {};
  }
}

std::string ElementToEnglish(Element element) {
  switch (element) {
    case Element::Wood:
      return "㊍Wood";
    case Element::Fire:
      return "㊋Fire";
    case Element::Earth:
      return "㊏Earth";
    case Element::Metal:
      return "㊎Metal";
    case Element::Water:
      return "㊌Water";
    default:
      return {};
  }
}

std::string ElementToJapanese(Element element) {
  switch (element) {
    case Element::Wood:
      return "㊍木行";
    case Element::Fire:
      return "㊋火行";
    case Element::Earth:
      return "㊏土行";
    case Element::Metal:
      return "㊎金行";
    case Element::Water:
      return "㊌水行";
    default:
      return {};
  }
}

}  // namespace jewelkin
