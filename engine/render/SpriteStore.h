#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/Assets.h"
#include "engine/render/ShelfPacker.h"
#include "engine/render/Sprite.h"

namespace engine {

// A missing or unreadable sprite is an asset error naming the path.
struct SpriteError : AssetError {
  using AssetError::AssetError;
};

// Loads sprites by asset path ("Sprites/Icon/Gem" -> Sprites/Icon/Gem.png) once and packs the
// small ones into shared atlas pages, so a screen of UI pieces draws from few textures.
class SpriteStore {
 public:
  // Throws SpriteError naming the path when the picture or its slice file is missing or bad.
  // A picture whose file is in a pack still on its way (AssetPacks) is a stand-in without a
  // texture or a size, which draws nothing and is filled in place when the pack lands.
  static SpriteRef Get(std::string_view path);
  static bool Exists(std::string_view path);
  // Get for a picture that is not needed at once (an icon of a later screen): its file and
  // slice are checked and its size read from the PNG header now, as Get would throw, but its
  // pixels are decoded and packed only when it is first drawn (Image::Draw calls Decode below),
  // so it never draws blank. A picture already loaded is returned as Get returns it.
  static SpriteRef GetOnFirstDraw(std::string_view path);
  // The pixels of a sprite from GetOnFirstDraw, decoded in place; false when the sprite has no
  // such pending pixels (loaded, still on its way, or its decoding failed, which is logged once).
  static bool DecodePending(const Sprite& sprite);
  // Decodes up to `count` of the pictures from GetOnFirstDraw still waiting for their first draw
  // (in path order), so that idle frames take that work off the frames that show them; true once
  // none is left.
  static bool DecodeAhead(size_t count);
  // Get for several pictures at once: those not loaded yet are read and decoded side by side on
  // worker threads (decoding is most of a large picture's cost), then packed in the order given,
  // as Get would one by one; the first failure in that order is thrown as Get throws it.
  static void Preload(const std::vector<std::string>& paths);
  // A sprite over a picture made in code (the in-house ad art, test fixtures).
  static SpriteRef FromSurface(std::string name, struct SDL_Surface* rgba,
                               float border[4] = nullptr);
  // Drops what nothing else holds: pictures with a texture of their own, and atlas pages none
  // of whose sprites is held (an App reclaim hook).
  static void Reclaim();
  // Between scene changes, the large pictures nothing holds (each with a texture of its own)
  // are kept for their next use up to kUnheldBudget bytes of pixels: at the start of every frame
  // the least recently asked for go first, never one drawn in the frame before or in this one.
  static constexpr size_t kUnheldBudget = 32u << 20;
  static void Trim();
  static size_t unheldBytes();
  static void Clear();
  // How asset paths become files; the default is Assets::Resolve (overlay, committed, build).
  static void SetResolver(
      std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view)>);
  static size_t loadedCount();
  static size_t pageCount();

  static constexpr int kPageSize = 2048;
  static constexpr int kMaxPacked = 512;  // larger pictures get a texture of their own

 private:
  friend class SpritePreload;
  struct Page {
    std::unique_ptr<Texture> texture;
    ShelfPacker packer{kPageSize, kPageSize};
    int sprites = 0;
  };
  struct Entry {
    std::shared_ptr<Sprite> sprite;
    std::unique_ptr<Texture> own;  // pictures too large for a page
    int page = -1;
    uint64_t lastGet = 0;   // Texture::useTick of the last Get
    bool waiting = false;   // a stand-in for a picture still on its way
    bool deferred = false;  // sized and checked, its pixels decoded at its first draw
  };
  static SpriteRef StandIn(const std::string& path);
  static void FillArrived();
  struct Decoded;
  static Decoded Decode(const std::string& path, const std::filesystem::path& file);
  static void ReadSlice(const std::string& path, const std::filesystem::path& file, Decoded& d,
                        int width, int height);
  static SpriteRef Add(std::string name, struct SDL_Surface* rgba, const float* border);
  static std::unordered_map<std::string, Entry>& Map();
  static std::vector<Page>& Pages();
};

// Reading several pictures while the caller goes on: the constructor starts decoding those not
// loaded yet on worker threads (decoding is most of a large picture's cost) and returns at once;
// Finish waits for them and packs them in the order given, as SpriteStore::Get would one by one,
// throwing the first failure in that order as Get throws it. The store may be used meanwhile
// on the calling thread; a picture Get loaded meanwhile is kept. Destroyed unfinished (an error
// on the way), it waits for its workers and drops what they read.
class SpritePreload {
 public:
  explicit SpritePreload(const std::vector<std::string>& paths);
  ~SpritePreload();
  SpritePreload(const SpritePreload&) = delete;
  SpritePreload& operator=(const SpritePreload&) = delete;
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace engine
