#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace jewelkin {

// A stored value that is not Base64 of a complete raw Deflate stream.
struct CompressionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The save record's storage layers: raw Deflate (no zlib or gzip framing, default level) of the
// UTF-8 bytes, then standard Base64 with padding and no line breaks. Stateless.
class CompressionManager {
 public:
  // A real record inflates to a few kilobytes; anything past this is refused, not inflated.
  static constexpr size_t kMaxInflatedBytes = size_t{1} << 20;

  static std::string CompressString(std::string_view source);
  // Throws CompressionError for bad Base64, Deflate data that is damaged or cut short, bytes after
  // the end of the stream, and a value that would inflate past maxInflated bytes.
  static std::string DecompressString(std::string_view source,
                                      size_t maxInflated = kMaxInflatedBytes);

  static std::string EncodeBase64(std::string_view bytes);
  static std::string DecodeBase64(std::string_view text);  // throws CompressionError
};

}  // namespace jewelkin
