/*
 * Packs a string into Base64 text holding raw Deflate data, and unpacks it again. CompressString
 * deflates in a single call and passes the bytes to EncodeBase64; DecompressString goes the other
 * way, decoding first and then inflating piece by piece under the caller's size limit. Bad input
 * and zlib failures end in a CompressionError, thrown after the zlib stream has been released.
 * Nothing is kept between calls.
 */
#include "game/state/CompressionManager.h"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace jewelkin {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A negative value tells zlib to use raw Deflate, without the zlib header and checksum; 15 is the
// 32 KB window. Packing and unpacking must agree on it.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kMemoryLevel = 8;
// Inflated bytes are collected in reads of at most this many bytes.
constexpr size_t kInflateChunk = 1024;

// Reverses kAlphabet at compile time, with -1 for every byte outside it. "=" is among those, so
// the decoder has to handle padding before the lookup.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

bool IsBase64Space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string CompressionManager::EncodeBase64(std::string_view bytes) {
  std::string out;
  // Four characters for each group of three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 3 <= size because size - 3 would wrap around for inputs shorter than three
  // bytes. "Man" is 0x4D616E, split into 19, 22, 5 and 46: "TWFu".
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 |
                       static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  // One leftover byte fills two characters, the low four bits of the second being zero: "M"
  // becomes "TQ==".
  if (rest == 1) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += "==";
  } else if (rest == 2) {
    const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1])
                                                                  << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += '=';
  }
  return out;
}

// Strict standard Base64: white space is skipped (as the platform's own decoder does), every other
// character must be of the alphabet, the length a multiple of four, and "=" only as final padding.
std::string CompressionManager::DecodeBase64(std::string_view text) {
  // Positions in the error messages below count in this text, without the white space.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsBase64Space(c)) clean += c;
  if (clean.size() % 4 != 0)
    throw CompressionError("Base64 text of " + std::to_string(clean.size()) +
                           " characters is not a multiple of four long");
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    int pad = 0;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = clean[i + k];
      // Padding is accepted only in the last two places of the final group. Any other "=" reaches
      // the lookup and is refused there, and pad > 0 refuses a letter after padding, as in "AB=C".
      if (c == '=' && last && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      const int8_t d = kDecode[static_cast<unsigned char>(c)];
      if (d < 0 || pad > 0)
        throw CompressionError("invalid Base64 character at position " + std::to_string(i + k));
      v = v << 6 | static_cast<uint32_t>(d);
    }
    // Each "=" takes one byte off the group's three, so "TQ==" gives just "M".
    out += static_cast<char>(v >> 16 & 0xff);
    if (pad < 2) out += static_cast<char>(v >> 8 & 0xff);
    if (pad < 1) out += static_cast<char>(v & 0xff);
  }
  return out;
}

std::string CompressionManager::CompressString(std::string_view source) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw CompressionError("deflate could not start");
  // deflateBound gives the worst-case size for this stream's settings, so it comes after
  // deflateInit2, and one Z_FINISH call has room to complete.
  std::string packed(deflateBound(&z, static_cast<uLong>(source.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data()));
  z.avail_in = static_cast<uInt>(source.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const int rc = deflate(&z, Z_FINISH);
  // total_out is the real length; the rest of the buffer must go before encoding.
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw CompressionError("deflate did not finish");
  return EncodeBase64(packed);
}

// maxInflated is inclusive: a result of exactly that size is accepted.
std::string CompressionManager::DecompressString(std::string_view source, size_t maxInflated) {
  const std::string packed = DecodeBase64(source);
  z_stream z{};
  if (inflateInit2(&z, kRawDeflateWindowBits) != Z_OK)
    throw CompressionError("inflate could not start");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  std::array<char, kInflateChunk> chunk;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    // Appended before rc is looked at, since the call that reports the end can also deliver the
    // last bytes.
    out.append(chunk.data(), chunk.size() - z.avail_out);
    // Checked after every chunk, so the output never grows more than kInflateChunk bytes past the
    // limit.
    if (out.size() > maxInflated) {
      inflateEnd(&z);
      throw CompressionError("the value inflates to more than " + std::to_string(maxInflated) +
                             " bytes");
    }
    if (rc == Z_STREAM_END) {
      if (z.avail_in != 0) {
        const std::string why =
            std::to_string(z.avail_in) + " bytes follow the end of the Deflate stream";
        inflateEnd(&z);
        throw CompressionError(why);
      }
      break;
    }
    // Z_OK means progress was made, so the loop goes on with an empty chunk. When the input runs
    // out before the stream's end, a call without progress returns Z_BUF_ERROR; an empty source
    // fails this way too.
    if (rc == Z_OK) continue;
    const std::string why = rc == Z_BUF_ERROR ? std::string("the Deflate stream is cut short")
                                              : std::string("bad Deflate data: ") +
                                                    (z.msg ? z.msg : "error " + std::to_string(rc));
    inflateEnd(&z);
    throw CompressionError(why);
  }
  inflateEnd(&z);
  return out;
}

}  // namespace jewelkin
