// The catalogue and text readers: line normalising, catalogue rows, the boss names' and tips'
// splitting and the UTF-8 check, on any text. A row either parses or is refused with an error.
#include <cstdint>
#include <string>

#include "engine/platform/Assets.h"
#include "game/monsters/ResourceManager.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace jewelkin;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  if (!engine::Assets::IsValidUtf8(input)) return 0;  // the readers refuse it before this
  const std::string text = ResourceManager::NormalizeLines(input);
  if (text.find('\r') != std::string::npos) fuzz::Broken("a carriage return survived");
  size_t start = 0;
  for (int32_t i = 0; start <= text.size(); ++i) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    try {
      const BaseMonster row =
          ResourceManager::ParseMonsterRow(std::string_view(text).substr(start, end - start), i);
      if (row.index != i) fuzz::Broken("a row lost its index");
    } catch (const std::runtime_error&) {
    }
    start = end + 1;
  }
  const auto tips = ResourceManager::SplitTips(text);
  if (tips.empty() || tips.back() != ResourceManager::kAdvertisementTip)
    fuzz::Broken("the tips lack the advertisement tip");
  return 0;
}
