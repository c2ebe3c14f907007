/*
 * Turns an extensionless asset path into a file in one of three root folders and reads it as text,
 * JSON or raw bytes. The readers all go through ReadOrThrow, which checks the path, asks Resolve
 * for the first root that has the file and loads it whole. They then add their own checks, and
 * failures on the way surface as AssetError. The overlay and the packaged-roots switch are global,
 * so a change affects the next lookup; nothing is cached here.
 */
#include "engine/platform/Assets.h"

#include <fstream>
#include <iterator>

#include "engine/platform/JsonLimits.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path g_overlay;
bool g_packaged_roots = true;

// An explicit ext wins over the folder's default. "Sprites/Icon/Gem" with an empty ext becomes
// "Sprites/Icon/Gem.png"; in an unknown folder the path stays as it is.
std::string WithDot(std::string_view path, std::string_view ext) {
  if (ext.empty()) ext = Assets::ExtensionFor(path);
  std::string out(path);
  if (!ext.empty() && ext.front() != '.') out += '.';
  out += ext;
  return out;
}

// An empty file gives an empty string; nullopt means that opening or reading failed.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::string ReadOrThrow(std::string_view path, std::string_view ext) {
  const std::string name = WithDot(path, ext);
  // Resolve would also reject the path, but only as nullopt; checking here lets the error tell a
  // bad path from a missing file.
  if (!Assets::IsValidPath(path))
    throw AssetError("asset path \"" + std::string(path) + "\" is not valid");
  const auto file = Assets::Resolve(path, ext);
  if (!file) throw AssetError("asset \"" + name + "\" not found");
  auto data = ReadFile(*file);
  if (!data) throw AssetError("asset \"" + name + "\" cannot be read (" + file->string() + ")");
  return std::move(*data);
}

}  // namespace

void Assets::SetOverlay(fs::path dir) {
  g_overlay = std::move(dir);
}
void Assets::SetPackagedRootsForTests(bool enabled) {
  g_packaged_roots = enabled;
}
const fs::path& Assets::overlay() {
  return g_overlay;
}

std::string_view Assets::ExtensionFor(std::string_view path) {
  // Without a '/', find returns npos and the whole path counts as the top folder.
  const std::string_view top = path.substr(0, path.find('/'));
  if (top == "Text") return ".txt";
  if (top == "Sprites") return ".png";
  if (top == "Templates" || top == "Scenes" || top == "EmojiData") return ".json";
  if (top == "Fonts") return ".ttc";
  return "";
}

bool Assets::IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  // Each pass checks one part. The last one sets start to size + 1, which ends the loop; "a//b"
  // fails on its empty middle part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (c == '\\' || c == '\0' || c == ':') return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<fs::path> Assets::Resolve(std::string_view path, std::string_view ext) {
  if (!IsValidPath(path)) return std::nullopt;
  const std::string relative = WithDot(path, ext);
  // The array order is the search order, so an overlay file hides a packaged one of the same name.
  const fs::path roots[] = {g_overlay, fs::path(JEWELKIN_SOURCE_ASSETS),
                            fs::path(JEWELKIN_BUILD_ASSETS)};
  // With an error code, a folder that cannot be examined counts as not having the file instead of
  // throwing.
  std::error_code ec;
  for (const fs::path& root : roots) {
    // An empty root must be skipped, or the path would be looked up in the working directory. The
    // address comparison picks out the overlay, which stays in use when the packaged roots are
    // off; it needs root to be a reference into the array.
    if (root.empty() || (!g_packaged_roots && &root != &roots[0])) continue;
    fs::path candidate = root / relative;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool Assets::Exists(std::string_view path, std::string_view ext) {
  return Resolve(path, ext).has_value();
}

bool Assets::IsValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte is at i + extra, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (i + static_cast<size_t>(extra) >= n) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past Unicode's end. C0 AF decodes to 0x2F,
    // below the 0x80 that a two-byte form must reach; ED A0 80 gives the surrogate 0xD800.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::string Assets::ReadText(std::string_view path) {
  std::string data = ReadOrThrow(path, ".txt");
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) data.erase(0, 3);
  if (!IsValidUtf8(data))
    throw AssetError("text asset \"" + std::string(path) + ".txt\" is not UTF-8");
  return data;
}

nlohmann::ordered_json Assets::ReadJson(std::string_view path) {
  std::string data = ReadOrThrow(path, ".json");
  try {
    return ParseBoundedJson(data);
  } catch (const nlohmann::json::exception& e) {
    // JsonDepthError does not derive from the parser's exception type, so it needs the second
    // handler below.
    throw AssetError("asset \"" + std::string(path) + ".json\" is not valid JSON: " + e.what());
  } catch (const JsonDepthError& e) {
    throw AssetError("asset \"" + std::string(path) + ".json\" is refused: " + e.what());
  }
}

std::vector<unsigned char> Assets::ReadBytes(std::string_view path, std::string_view ext) {
  const std::string data = ReadOrThrow(path, ext);
  return std::vector<unsigned char>(data.begin(), data.end());
}

}  // namespace engine
