/*
 * Holds CompressionManager to its storage format: text is deflated and written as Base64, and
 * reading it back gives the same bytes or throws CompressionError. The tests go from whole round
 * trips to the Base64 layer alone, then to damaged values and the limit on inflated size.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/state/CompressionManager.h"

namespace jewelkin {
namespace {

using CM = CompressionManager;

// Looks at the characters only, not at where the padding stands; an empty string passes.
bool OnlyBase64(const std::string& s) {
  return s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
         std::string::npos;
}

TEST(CompressionManager, RoundTripsAnyTextAndStoresOnlyBase64) {
  // Includes the zero byte, so text must be carried by its length and not end at the first NUL.
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  std::string long_japanese;
  // Each sentence is 42 bytes of UTF-8 plus its number, 35,890 bytes in all, or a little over 35
  // reads.
  for (int i = 0; i < 800; ++i) long_japanese += "ゲイルが助太刀に来てくれた！" + std::to_string(i);
  const std::string cases[] = {
      "",
      "a",
      R"({"un":"","wn":1})",
      "セーブしました\n㊍㊋㊏㊎㊌ ★★\n★★★",
      every_byte,
      long_japanese,  // inflates over many 1024-byte reads
  };
  for (const std::string& text : cases) {
    const std::string stored = CM::CompressString(text);
    EXPECT_TRUE(OnlyBase64(stored)) << stored;
    EXPECT_EQ(stored.size() % 4, 0u);
    EXPECT_EQ(CM::DecompressString(stored), text);
  }
}

TEST(CompressionManager, Base64MatchesTheStandardVectors) {
  // The last pair covers the two symbols of the alphabet: the bits of fb ff split into 62, 63 and
  // 60, which are '+', '/' and '8'.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xfb\xff", "+/8="}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(CM::EncodeBase64(bytes), text);
    EXPECT_EQ(CM::DecodeBase64(text), bytes);
  }
  EXPECT_EQ(CM::DecodeBase64("Zm9v\r\nYmFy"), "foobar");  // line breaks are skipped
}

TEST(CompressionManager, BadStoredValuesAreErrorsNotText) {
  const std::string good = CM::CompressString("the record, long enough to be cut in the middle");
  // The cut is rounded down to a multiple of four, so that the Base64 stays well formed and the
  // broken stream is what fails: a length of 60 gives 30, then 7 groups, then 28.
  const std::string cases[] = {
      "abc",                                    // not a multiple of four
      "ab!d",                                   // outside the alphabet
      "=abc",                                   // padding first
      "ab=c",                                   // data after padding
      "",                                       // no Deflate stream at all
      "AAAA",                                   // a stored block cut short
      "////",                                   // not Deflate
      good.substr(0, good.size() / 2 / 4 * 4),  // cut in the middle
  };
  for (const std::string& text : cases)
    EXPECT_THROW(CM::DecompressString(text), CompressionError) << '"' << text << '"';
}

// A value is read to the end of its stream and no further, and never inflated past the bound.
TEST(CompressionManager, TrailingBytesAndInflationPastTheBoundAreRefused) {
  const std::string packed = CM::DecodeBase64(CM::CompressString("{}"));
  // Unpacking and encoding again changes nothing, so the refusal below is due to the added byte
  // alone.
  EXPECT_EQ(CM::DecompressString(CM::EncodeBase64(packed)), "{}");
  EXPECT_THROW(CM::DecompressString(CM::EncodeBase64(packed + "x")), CompressionError);

  // The bound is inclusive: exactly this many bytes pass and one more is refused.
  const std::string bound(CM::kMaxInflatedBytes, ' ');
  EXPECT_EQ(CM::DecompressString(CM::CompressString(bound)).size(), CM::kMaxInflatedBytes);
  EXPECT_THROW(CM::DecompressString(CM::CompressString(bound + " ")), CompressionError);
  // The second argument replaces the bound: ten characters do not fit in nine.
  EXPECT_THROW(CM::DecompressString(CM::CompressString("0123456789"), 9), CompressionError);
}

}  // namespace
}  // namespace jewelkin
