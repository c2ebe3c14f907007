#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace {
// Never destroyed: textures held by other statics unregister during exit.
std::vector<Texture*>& Live() {
  static auto* live = new std::vector<Texture*>;
  return *live;
}
}  // namespace

Texture::Texture(int width, int height, bool withWhiteBlock) : width_(width), height_(height) {
  // Zeroed memory the system hands out untouched: an atlas page (16 MB) costs only the parts
  // that get pixels, not a clear of all of it.
  const size_t pitch = static_cast<size_t>(width) * 4;
  pixels_ = std::calloc(pitch * static_cast<size_t>(height > 0 ? height : 1), 1);
  if (!pixels_) throw std::runtime_error("texture surface: out of memory");
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_, width, height, 32, static_cast<int>(pitch),
                                                SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    std::free(pixels_);
    throw std::runtime_error(std::string("texture surface: ") + SDL_GetError());
  }
  if (withWhiteBlock) {
    SDL_Rect r{0, 0, 4, 4};
    SDL_FillRect(surface_, &r, SDL_MapRGBA(surface_->format, 255, 255, 255, 255));
    white_ = {2, 2};
  }
  Register();
}

Texture::Texture(SDL_Surface* adopt) : width_(adopt->w), height_(adopt->h), surface_(adopt) {
  Register();
}

void Texture::Register() {
  static uint64_t next = 0;
  serial_ = ++next;
  Live().push_back(this);
}

Texture::~Texture() {
  for (Upload& u : uploads)
    if (u.texture) SDL_DestroyTexture(u.texture);
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  SDL_FreeSurface(surface_);
  std::free(pixels_);
}

Texture& Texture::White() {
  static Texture* white = new Texture(4, 4, true);  // lives for the whole run
  return *white;
}

void Texture::ForEachLive(void (*fn)(Texture&, void*), void* user) {
  for (Texture* t : Live()) fn(*t, user);
}

}  // namespace engine
