#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteStore.h"
#include "engine/render/Texture.h"

using engine::SpriteStore;
using engine::Texture;

// Large pictures nothing holds any more stay loaded for their next use only up to the budget:
// the least recently asked for go first, a held one or one drawn in the last two frames never.
TEST(SpriteStore, LargePicturesNothingHoldsAreKeptWithinTheBudgetLeastRecentFirst) {
  SpriteStore::Clear();
  auto picture = [](int i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, static_cast<Uint8>(i), 255));
    auto sprite = SpriteStore::FromSurface("Big" + std::to_string(i), s);
    SDL_FreeSurface(s);
    return sprite;
  };
  constexpr size_t kBytes = 1024 * 1024 * 4;  // each picture's pixels
  engine::SpriteRef held = picture(0);
  for (int i = 1; i <= 12; ++i) {
    ++Texture::useTick;  // a frame each
    picture(i);          // shown once, then let go
  }
  engine::SpriteRef drawn = picture(13);
  drawn->texture->MarkUsed();  // in this frame's draw list
  drawn.reset();
  ASSERT_EQ(SpriteStore::unheldBytes(), 13 * kBytes);
  ++Texture::useTick;
  SpriteStore::Trim();
  EXPECT_LE(SpriteStore::unheldBytes(), SpriteStore::kUnheldBudget);
  EXPECT_EQ(SpriteStore::unheldBytes(), 8 * kBytes);
  // The held one and the one just drawn stay; the oldest let go are gone, the newest kept.
  EXPECT_EQ(SpriteStore::Get("Big0"), held);
  for (int i = 1; i <= 5; ++i)
    EXPECT_THROW(SpriteStore::Get("Big" + std::to_string(i)), engine::SpriteError) << i;
  const engine::SpriteRef kept = SpriteStore::Get("Big12");
  EXPECT_EQ(kept->width, 1024);
  EXPECT_NO_THROW(SpriteStore::Get("Big13"));
  SpriteStore::Clear();
}
