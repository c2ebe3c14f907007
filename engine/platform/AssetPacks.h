#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Packaged files that are still on their way. The web version starts with a first pack (what
// the title, the name field and the narration read) and downloads the others while the game
// runs; the page declares them at start and announces each as it lands in the file system. The
// desktop version has every file from the start: nothing is declared and everything is ready.
//
// A screen that needs a file still coming waits (ReadyFor), a picture asked for early is a
// blank stand-in filled when its pack lands (SpriteStore), a loop of music is read then (Audio),
// and the fonts' small first cut gives way to the whole faces at the next screen change
// (FontLibrary::SwapInArrivedFaces).
class AssetPacks {
 public:
  struct Pack {
    std::string name;
    uint64_t bytes = 0;
    uint64_t received = 0;
    bool arrived = false;
    std::vector<std::string> files;  // paths with extension: "Sprites/Background/boss_1.png"
  };

  // The packs still to come, in the order they arrive (replacing any declared before).
  static void Declare(std::vector<Pack> packs);
  // The page's list, [{"name": ..., "bytes": N, "files": [...]}, ...]; a malformed one (or one
  // larger than 1 MB) is refused with std::invalid_argument naming why, declaring nothing.
  static void DeclareFromJson(std::string_view json);
  // The page's list in the web version (read once at start, see Engine::Init); nothing here.
  static void DeclareFromPage();

  // file is in a pack that has not landed yet.
  static bool Pending(std::string_view file);
  // Every pack up to the one holding file has landed (a file in no pack: always). A screen
  // whose scene file is in a later pack may use any file of that pack or of one before it.
  static bool ReadyFor(std::string_view file);
  static bool AllArrived();
  // Bytes landed over bytes declared, 0..1 (1 when nothing was declared).
  static float Fraction();
  static const std::vector<Pack>& packs();

  // From the page: how much of a pack has come, and that it is in the file system. Unknown
  // names are ignored. The arrival hooks run at the next Poll.
  static void Progress(std::string_view pack, uint64_t received);
  static void Arrived(std::string_view pack);
  // The download gave up (logged once): screens waiting for it say so.
  static void Failed(std::string_view why);
  static const std::string& failure();

  // Called with each pack that landed, at the start of the frame after (Engine::Step), in the
  // order the hooks were added. Hooks are kept for the whole run (tests too).
  static void AddArrivalHook(std::function<void(const Pack&)> hook);
  static void Poll();

  // Asks the page to start the downloads (once; the game does so when its title takes taps,
  // so that they never share the network with what the title needs).
  static void FetchPending();
  static bool fetchRequested();

  static void ResetForTests();
};

}  // namespace engine
