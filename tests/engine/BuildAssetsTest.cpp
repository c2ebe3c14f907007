#include <gtest/gtest.h>

#include <filesystem>

// The build places the Japanese-capable faces into the packaged assets; the game cannot show a
// single line without them.
TEST(BuildAssets, FontsArePlacedByTheBuild) {
  namespace fs = std::filesystem;
  for (const char* face : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}) {
    const fs::path p = fs::path(JEWELKIN_BUILD_ASSETS) / "Fonts" / face;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_GT(fs::file_size(p), 1'000'000u) << p;
  }
}
