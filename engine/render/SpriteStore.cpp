#include "engine/render/SpriteStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "engine/base/TestReset.h"
#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetPacks.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

using Resolver =
    std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view)>;

std::optional<std::filesystem::path> DefaultResolve(std::string_view path, std::string_view ext) {
  return Assets::Resolve(path, ext);
}

Resolver& CurrentResolver() {
  static Resolver r = DefaultResolve;
  return r;
}

// Copies the picture into the page with a one-pixel frame of its own edge pixels, so linear
// filtering at the sprite's border never picks up a neighbour.
void BlitExtruded(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  SDL_Rect d{x, y, src->w, src->h};
  // Without this SDL would blend the picture over the page, and translucent pixels would not
  // arrive with their own colour and alpha.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(src, nullptr, dst, &d);
  auto edge = [&](SDL_Rect s, SDL_Rect t) { SDL_BlitSurface(src, &s, dst, &t); };
  const int w = src->w, h = src->h;
  // Four sides, then four corners. A 10 x 4 picture at (1, 1) gets its top row again at y = 0 and
  // its bottom row at y = 5, so it covers 12 x 6 in all, which is the w + 2 by h + 2 that Add
  // reserves.
  edge({0, 0, w, 1}, {x, y - 1, w, 1});
  edge({0, h - 1, w, 1}, {x, y + h, w, 1});
  edge({0, 0, 1, h}, {x - 1, y, 1, h});
  edge({w - 1, 0, 1, h}, {x + w, y, 1, h});
  edge({0, 0, 1, 1}, {x - 1, y - 1, 1, 1});
  edge({w - 1, 0, 1, 1}, {x + w, y - 1, 1, 1});
  edge({0, h - 1, 1, 1}, {x - 1, y + h, 1, 1});
  edge({w - 1, h - 1, 1, 1}, {x + w, y + h, 1, 1});
}

}  // namespace

std::unordered_map<std::string, SpriteStore::Entry>& SpriteStore::Map() {
  static std::unordered_map<std::string, Entry> map;
  // The static's initialiser runs once, on the first use of the map, so the hooks are registered
  // exactly when there is a store for them to work on.
  static const bool hooked = [] {
    App::AddReclaimHook([] { SpriteStore::Reclaim(); });
    Engine::AddHook(EnginePhase::Input, [] { SpriteStore::Trim(); });
    AssetPacks::AddArrivalHook([](const AssetPacks::Pack&) { SpriteStore::FillArrived(); });
    return true;
  }();
  (void)hooked;
  return map;
}

std::vector<SpriteStore::Page>& SpriteStore::Pages() {
  static std::vector<Page> pages;
  return pages;
}

void SpriteStore::SetResolver(Resolver r) {
  // An empty function puts the default resolver back.
  CurrentResolver() = r ? std::move(r) : DefaultResolve;
}

bool SpriteStore::Exists(std::string_view path) {
  return Map().count(std::string(path)) || CurrentResolver()(path, ".png").has_value() ||
         AssetPacks::Pending(std::string(path) + ".png");
}

// A picture read from its file and converted, or why it could not be.
struct SpriteStore::Decoded {
  // A raw owning pointer: whoever receives the Decoded passes it to Add or frees it. Null means
  // there is no picture, and error then says why if a file was tried.
  SDL_Surface* rgba = nullptr;
  float border[4] = {0, 0, 0, 0};
  bool hasBorder = false;
  std::string error;
};

// Touches nothing shared: worker threads of Preload run it side by side.
SpriteStore::Decoded SpriteStore::Decode(const std::string& path,
                                         const std::filesystem::path& file) {
  Decoded d;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) {
    d.error = "sprite " + path + " cannot be read: " + IMG_GetError();
    return d;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    d.error = "sprite " + path + ": " + SDL_GetError();
    return d;
  }
  // A bad slice file fails the whole picture, so the pixels are freed and rgba stays null.
  ReadSlice(path, file, d, rgba->w, rgba->h);
  if (!d.error.empty()) {
    SDL_FreeSurface(rgba);
    return d;
  }
  d.rgba = rgba;
  return d;
}

// The nine-slice borders from "<name>.sprite.json" beside the picture, if there is one; a bad
// one is d.error.
void SpriteStore::ReadSlice(const std::string& path, const std::filesystem::path& file, Decoded& d,
                            int width, int height) {
  std::filesystem::path slice = file;
  // Only the last extension is replaced: Gem.png becomes Gem.sprite.json.
  slice.replace_extension(".sprite.json");
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as having no slice
  // file.
  if (std::filesystem::exists(slice, ec)) {
    try {
      std::ifstream in(slice, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      const auto j = ParseBoundedJson<nlohmann::json>(text);
      const auto& b = j.at("border");
      if (!b.is_array() || b.size() != 4) throw std::runtime_error("border must be [l,b,r,t]");
      for (int k = 0; k < 4; ++k) {
        if (!b[k].is_number() || b[k].get<float>() < 0)
          throw std::runtime_error("border values must be numbers >= 0");
        d.border[k] = b[k].get<float>();
      }
      // Borders may meet but not overlap: on a picture 64 wide, 32 + 32 passes and 40 + 30 = 70 is
      // rejected.
      if (d.border[0] + d.border[2] > width || d.border[1] + d.border[3] > height)
        throw std::runtime_error("borders larger than the picture");
      d.hasBorder = true;
    } catch (const std::exception& e) {
      d.error = "sprite " + path + ": bad " + slice.filename().string() + ": " + e.what();
    }
  }
}

SpriteRef SpriteStore::StandIn(const std::string& path) {
  auto sprite = std::make_shared<Sprite>();
  sprite->path = path;
  Entry entry;
  entry.sprite = sprite;
  // Marks the entry for FillArrived, and tells Add to fill this Sprite rather than make a new one.
  entry.waiting = true;
  Map()[path] = std::move(entry);
  return sprite;
}

// The stand-ins whose pictures have landed get them, in place: every holder sees the picture.
void SpriteStore::FillArrived() {
  // Paths are copied out first because the second loop replaces the entries through Add.
  std::vector<std::string> landed;
  for (const auto& [path, entry] : Map())
    if (entry.waiting && !AssetPacks::Pending(path + ".png")) landed.push_back(path);
  std::sort(landed.begin(), landed.end());  // packed in one order, whatever the map's
  for (const std::string& path : landed) {
    const auto file = CurrentResolver()(path, ".png");
    Decoded d = file ? Decode(path, *file) : Decoded{};
    if (!d.rgba) {
      Log::Error(file ? d.error : "sprite not found: " + path);
      Map()[path].waiting = false;  // reported once; it stays blank
      continue;
    }
    Add(path, d.rgba, d.hasBorder ? d.border : nullptr);
  }
}

SpriteRef SpriteStore::Get(std::string_view path) {
  auto& map = Map();
  if (auto it = map.find(std::string(path)); it != map.end()) {
    it->second.lastGet = Texture::useTick;
    return it->second.sprite;
  }
  const auto file = CurrentResolver()(path, ".png");
  if (!file) {
    if (AssetPacks::Pending(std::string(path) + ".png")) return StandIn(std::string(path));
    throw SpriteError("sprite not found: " + std::string(path));
  }
  Decoded d = Decode(std::string(path), *file);
  if (!d.rgba) throw SpriteError(d.error);
  return Add(std::string(path), d.rgba, d.hasBorder ? d.border : nullptr);
}

namespace {

// A PNG's size from its header (the signature and the IHDR chunk, the first 24 bytes); false
// when the file is not a PNG.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Eight bytes of signature, four of chunk length, the four letters IHDR, then width at offset 16
  // and height at offset 20.
  unsigned char h[24];
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  if (!std::equal(std::begin(kSignature), std::end(kSignature), h) ||
      !std::equal(h + 12, h + 16, "IHDR"))
    return false;
  // PNG stores numbers with the high byte first: 00 00 02 00 reads as 512. Widening to uint32_t
  // before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
  const auto be32 = [&](int at) {
    return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) |
           uint32_t{h[at + 3]};
  };
  const uint32_t w = be32(16), hgt = be32(20);
  // The upper bound also guarantees that both values fit an int in the casts below.
  if (w == 0 || hgt == 0 || w > (1u << 24) || hgt > (1u << 24)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(hgt);
  return true;
}

}  // namespace

SpriteRef SpriteStore::GetOnFirstDraw(std::string_view path) {
  auto& map = Map();
  if (auto it = map.find(std::string(path)); it != map.end()) {
    it->second.lastGet = Texture::useTick;
    return it->second.sprite;
  }
  const auto file = CurrentResolver()(path, ".png");
  if (!file) return Get(path);  // on its way (a stand-in) or missing (thrown), as from Get
  const std::string name(path);
  int width = 0, height = 0;
  if (!ReadPngSize(*file, width, height))
    throw SpriteError("sprite " + name + " cannot be read: not a PNG file");
  Decoded d;
  // Checked against the header's size, so a bad slice file throws here and not at the first draw.
  ReadSlice(name, *file, d, width, height);
  if (!d.error.empty()) throw SpriteError(d.error);
  auto sprite = std::make_shared<Sprite>();
  sprite->path = name;
  sprite->width = width;
  sprite->height = height;
  sprite->borderLeft = d.border[0];
  sprite->borderBottom = d.border[1];
  sprite->borderRight = d.border[2];
  sprite->borderTop = d.border[3];
  Entry entry;
  entry.sprite = sprite;
  // The entry has neither a page nor a texture yet; this flag is what DecodePending and
  // DecodeAhead look for.
  entry.deferred = true;
  entry.lastGet = Texture::useTick;
  map[name] = std::move(entry);
  return sprite;
}

bool SpriteStore::DecodePending(const Sprite& sprite) {
  auto& map = Map();
  const auto it = map.find(sprite.path);
  // The address is compared as well as the path, since the map may by now hold a different Sprite
  // under the same name.
  if (it == map.end() || !it->second.deferred || it->second.sprite.get() != &sprite) return false;
  const auto file = CurrentResolver()(sprite.path, ".png");
  Decoded d = file ? Decode(sprite.path, *file) : Decoded{};
  // Tried once: a failure is not tried again every frame. Add fills the sprite in place.
  if (!d.rgba || d.rgba->w != sprite.width || d.rgba->h != sprite.height)
    it->second.deferred = false;
  if (!d.rgba) {
    Log::Error(file ? d.error : "sprite not found: " + sprite.path);  // reported once; blank
    return false;
  }
  // Width and height were already handed out from the header, so a picture of another size is
  // refused rather than changed under its holders.
  if (d.rgba->w != sprite.width || d.rgba->h != sprite.height) {
    Log::Error("sprite " + sprite.path + " changed size since it was first read");
    SDL_FreeSurface(d.rgba);
    return false;
  }
  // The deferred flag is still set here, which makes Add fill this very sprite; the entry it
  // stores has the flag cleared.
  Add(sprite.path, d.rgba, d.hasBorder ? d.border : nullptr);
  return true;
}

bool SpriteStore::DecodeAhead(size_t count) {
  // The names are copied and each is looked up again below, because DecodePending replaces entries
  // in the map.
  std::vector<std::string> pending;
  for (const auto& [path, entry] : Map())
    if (entry.deferred) pending.push_back(path);
  if (pending.empty()) return true;
  std::sort(pending.begin(), pending.end());
  const size_t n = std::min(count, pending.size());
  for (size_t i = 0; i < n; ++i) {
    const auto it = Map().find(pending[i]);
    if (it != Map().end() && it->second.deferred) DecodePending(*it->second.sprite);
  }
  // Failures count as done, since DecodePending clears their flag. With 5 pending and a count of
  // 2, three calls handle 2, 2 and 1, and the third returns true.
  return n == pending.size();
}

struct SpritePreload::State {
  std::vector<std::string> todo;
  std::vector<std::optional<std::filesystem::path>> files;
  std::vector<SpriteStore::Decoded> decoded;
  size_t found = 0;  // every picture up to the first missing one, as Get one by one reads them
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  bool finished = false;

  void Work() {
    // The atomic counter gives each index to exactly one thread, so no two write the same element
    // of decoded. Each thread stops at the first index past the end.
    for (size_t i = next++; i < found; i = next++) {
      try {
        decoded[i] = SpriteStore::Decode(todo[i], *files[i]);
      } catch (const std::exception& e) {  // out of memory: reported as Get would
        decoded[i].error = "sprite " + todo[i] + ": " + e.what();
      }
    }
  }
  void Join() {
    for (std::thread& t : workers) t.join();
    // Emptying the list makes a second Join do nothing, as when the destructor runs after Finish.
    workers.clear();
  }
};

SpritePreload::SpritePreload(const std::vector<std::string>& paths)
    : s_(std::make_unique<State>()) {
  State& s = *s_;
  for (const std::string& p : paths)
    if (!SpriteStore::Map().count(p) &&
        std::find(s.todo.begin(), s.todo.end(), p) == s.todo.end()) {
      auto file = CurrentResolver()(p, ".png");
      if (!file && AssetPacks::Pending(p + ".png")) {  // on its way: a stand-in, as from Get
        SpriteStore::StandIn(p);
        continue;
      }
      s.todo.push_back(p);
      s.files.push_back(std::move(file));
    }
  // Sized before any worker starts: the workers write into the elements, which must not move.
  s.decoded.resize(s.todo.size());
  while (s.found < s.files.size() && s.files[s.found]) ++s.found;
#ifndef __EMSCRIPTEN__  // no threads in the browser build: Finish reads them one by one
  // The PNG reader's one-time set-up happens here, not in the workers.
  IMG_Init(IMG_INIT_PNG);
  // One worker per picture at most, and none when found is 0. hardware_concurrency may return 0
  // when unknown, hence the floor of 1.
  const size_t wanted =
      std::min<size_t>(s.found, std::max(1u, std::thread::hardware_concurrency()));
  try {
    for (size_t k = 0; k < wanted; ++k) s.workers.emplace_back([&s] { s.Work(); });
  } catch (const std::system_error&) {
    // No more threads: the ones there are (and Finish) read the rest.
  }
#endif
}

SpritePreload::~SpritePreload() {
  State& s = *s_;
  // The workers write into State, so they must end before its surfaces are freed.
  s.Join();
  if (!s.finished)
    for (SpriteStore::Decoded& d : s.decoded) SDL_FreeSurface(d.rgba);
}

void SpritePreload::Finish() {
  State& s = *s_;
  if (s.finished) return;
  // The calling thread takes pictures from the same counter, so everything is read even if no
  // worker could be started.
  s.Work();
  s.Join();
  // Set before packing, because from here each surface is either given to Add or freed in this
  // loop; the destructor must not free them again if a throw leaves it early.
  s.finished = true;
  for (size_t i = 0; i < s.todo.size(); ++i) {
    SpriteStore::Decoded& d = s.decoded[i];
    // Index found is the first path without a file. With five paths and the third missing, found
    // is 2: pictures 0 and 1 are packed, then index 2 throws. If picture 0 of three fails to
    // decode, 1 and 2 are freed first.
    if (i == s.found || !d.rgba) {
      for (size_t k = i + 1; k < s.found; ++k) SDL_FreeSurface(s.decoded[k].rgba);
      if (i == s.found) throw SpriteError("sprite not found: " + s.todo[i]);
      throw SpriteError(d.error);
    }
    // Loaded meanwhile by Get: that one stays.
    if (SpriteStore::Map().count(s.todo[i])) {
      SDL_FreeSurface(d.rgba);
      continue;
    }
    SpriteStore::Add(s.todo[i], d.rgba, d.hasBorder ? d.border : nullptr);
  }
}

void SpriteStore::Preload(const std::vector<std::string>& paths) {
  SpritePreload(paths).Finish();
}

SpriteRef SpriteStore::FromSurface(std::string name, SDL_Surface* rgba, float border[4]) {
  // Works on a converted copy, so the caller's surface remains the caller's.
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA32, 0);
  if (!copy) throw SpriteError("sprite " + name + ": " + SDL_GetError());
  Map().erase(name);
  return Add(std::move(name), copy, border);
}

SpriteRef SpriteStore::Add(std::string name, SDL_Surface* rgba, const float* border) {
  // A stand-in handed out before its picture landed (or was decoded) becomes that picture.
  auto standIn = Map().find(name);
  auto sprite = standIn != Map().end() && (standIn->second.waiting || standIn->second.deferred)
                    ? standIn->second.sprite
                    : std::make_shared<Sprite>();
  sprite->path = name;
  sprite->width = rgba->w;
  sprite->height = rgba->h;
  if (border) {
    sprite->borderLeft = border[0];
    sprite->borderBottom = border[1];
    sprite->borderRight = border[2];
    sprite->borderTop = border[3];
  }
  Entry entry;
  // Both sides must be within the limit: 512 x 512 is packed, 513 x 10 gets its own texture.
  if (rgba->w <= kMaxPacked && rgba->h <= kMaxPacked) {
    auto& pages = Pages();
    int px = 0, py = 0, index = -1;
    // The first page with room wins. Insert changes a packer only when it succeeds, so pages tried
    // in vain are unaffected; slots whose texture Reclaim freed are passed over.
    for (size_t p = 0; p < pages.size() && index < 0; ++p)
      if (pages[p].texture && pages[p].packer.Insert(rgba->w + 2, rgba->h + 2, px, py))
        index = static_cast<int>(p);
    if (index < 0) {
      Page page;
      page.texture = std::make_unique<Texture>(kPageSize, kPageSize, true);
      // The corner becomes a first shelf 6 high. A 40 x 40 picture asks for 42 x 42, is too tall
      // for it and opens a shelf at y = 6, so its pixels start at (1, 7).
      page.packer.ReserveCorner(6, 6);
      page.packer.Insert(rgba->w + 2, rgba->h + 2, px, py);
      pages.push_back(std::move(page));
      index = static_cast<int>(pages.size() - 1);
    }
    // Taken only now, since push_back may move the pages. The textures are held by pointer and do
    // not move, so sprites can keep raw pointers to them.
    Page& page = pages[index];
    BlitExtruded(rgba, page.texture->surface(), px + 1, py + 1);
    page.texture->MarkChanged();
    ++page.sprites;
    SDL_FreeSurface(rgba);
    sprite->texture = page.texture.get();
    sprite->x = px + 1;
    sprite->y = py + 1;
    entry.page = index;
  } else {
    entry.own = std::make_unique<Texture>(rgba);
    sprite->texture = entry.own.get();
  }
  entry.sprite = sprite;
  entry.lastGet = Texture::useTick;
  Map()[name] = std::move(entry);
  return sprite;
}

void SpriteStore::Reclaim() {
  auto& map = Map();
  auto& pages = Pages();
  // A page is freed only when none of its sprites is held; until then its unheld sprites stay
  // loaded (dropping them would free no memory and pack them again on their next use).
  std::vector<bool> pageHeld(pages.size(), false);
  // A count of 1 is the map's own reference; anything above it means a holder elsewhere, which
  // keeps the whole page.
  for (const auto& [path, entry] : map)
    if (entry.page >= 0 && entry.sprite.use_count() > 1) pageHeld[entry.page] = true;
  for (auto it = map.begin(); it != map.end();) {
    const Entry& e = it->second;
    if (e.sprite.use_count() == 1 && (e.page < 0 || !pageHeld[e.page])) {
      if (e.page >= 0) --pages[e.page].sprites;
      it = map.erase(it);
    } else {
      ++it;
    }
  }
  for (Page& p : pages)
    if (p.texture && p.sprites == 0) {
      p.texture.reset();  // the slot stays so page indices of live sprites hold
      p.packer = ShelfPacker(kPageSize, kPageSize);
    }
}

size_t SpriteStore::unheldBytes() {
  size_t total = 0;
  // Packed pictures are left out, as dropping one frees no memory by itself. Four bytes per pixel
  // makes a 1024 x 1024 picture 4 MiB, so eight of them fill the budget.
  for (const auto& [path, e] : Map())
    if (e.own && e.sprite.use_count() == 1)
      total += static_cast<size_t>(e.own->width()) * static_cast<size_t>(e.own->height()) * 4;
  return total;
}

void SpriteStore::Trim() {
  auto& map = Map();
  size_t total = unheldBytes();
  const uint64_t tick = Texture::useTick;
  while (total > kUnheldBudget) {
    auto oldest = map.end();
    for (auto it = map.begin(); it != map.end(); ++it) {
      // At tick 100, a texture last used at 99 or 100 is kept and one last used at 98 may go.
      const Entry& e = it->second;
      // In the draw list just shown, or this frame's: kept.
      if (!e.own || e.sprite.use_count() != 1 || e.own->lastUse + 1 >= tick) continue;
      if (oldest == map.end() || e.lastGet < oldest->second.lastGet) oldest = it;
    }
    // Everything left is held, packed or just drawn, so the total may stay above the budget until
    // a later frame.
    if (oldest == map.end()) break;
    total -= static_cast<size_t>(oldest->second.own->width()) *
             static_cast<size_t>(oldest->second.own->height()) * 4;
    map.erase(oldest);
  }
}

void SpriteStore::Clear() {
  Map().clear();
  Pages().clear();
}

size_t SpriteStore::loadedCount() {
  return Map().size();
}
size_t SpriteStore::pageCount() {
  size_t n = 0;
  // Slots emptied by Reclaim remain in the list but are not counted.
  for (const Page& p : Pages()) n += p.texture != nullptr;
  return n;
}

namespace {
const TestReset kReset{ResetStage::Stores, "SpriteStore", &SpriteStore::Clear};
}  // namespace

}  // namespace engine
