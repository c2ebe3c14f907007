#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace {

// Each kind of the UI kit registers its file format from its own source file; one that is not
// linked in, or registered before the registry could hold it, is missing here.
TEST(FileFormats, EveryUIKindIsRegisteredFromItsOwnFile) {
  const std::vector<std::string> names = engine::ComponentRegistry::Names();
  for (const char* kind :
       {"Canvas", "CanvasScaler", "Image", "Text", "Gradient", "Button", "Slider", "Dropdown",
        "InputField", "ScrollRect", "Mask", "PointerEvents", "EventSystem"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), kind), names.end()) << kind;
    EXPECT_NE(engine::ComponentRegistry::Find(kind), nullptr) << kind;
  }
}

}  // namespace
