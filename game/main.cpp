#include <cstdio>

#include "game/GameVersion.h"

int main(int argc, char** argv) {
  std::fprintf(stderr, "%s %s starting\n", jewelkin::kGameName, jewelkin::GameVersion());
  return 0;
}
