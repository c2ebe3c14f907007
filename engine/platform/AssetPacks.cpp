/*
 * Tracks which packs of game files have arrived and answers whether a given file can be used yet.
 * A declared list gives each file the index of its pack; progress, arrival and failure reports
 * then update the shared state by pack name. An arrival is only noted when it is reported, and the
 * hooks run at the next Poll. In a browser the page supplies the list, is asked once to start the
 * downloads and reports back through the exported C functions.
 */
#include "engine/platform/AssetPacks.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "engine/base/TestReset.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

struct State {
  std::vector<AssetPacks::Pack> packs;
  std::unordered_map<std::string, size_t> packOf;  // file -> index in packs
  std::vector<size_t> landed;                      // arrived since the last Poll
  std::string failure;
  bool fetchRequested = false;
};

State& S() {
  static State s;
  return s;
}

std::vector<std::function<void(const AssetPacks::Pack&)>>& Hooks() {
  static std::vector<std::function<void(const AssetPacks::Pack&)>> hooks;
  return hooks;
}

AssetPacks::Pack* Find(std::string_view name) {
  for (auto& p : S().packs)
    if (p.name == name) return &p;
  return nullptr;
}

constexpr size_t kMaxListBytes = 1 << 20;

const TestReset kReset{ResetStage::Stores, "AssetPacks", &AssetPacks::ResetForTests};

}  // namespace

// Replaces the whole list. Arrivals not yet polled are dropped with it, because they are indices
// into the old vector.
void AssetPacks::Declare(std::vector<Pack> packs) {
  State& s = S();
  s.packs = std::move(packs);
  s.packOf.clear();
  s.landed.clear();
  s.failure.clear();
  // emplace keeps the first entry, so a file listed in packs 0 and 2 belongs to pack 0.
  for (size_t i = 0; i < s.packs.size(); ++i)
    for (const std::string& f : s.packs[i].files) s.packOf.emplace(f, i);
}

void AssetPacks::DeclareFromJson(std::string_view json) {
  if (json.size() > kMaxListBytes) throw std::invalid_argument("the list of packs is over 1 MB");
  nlohmann::json list;
  try {
    list = ParseBoundedJson<nlohmann::json>(std::string(json));
  } catch (const std::exception& e) {
    throw std::invalid_argument(std::string("the list of packs is not JSON: ") + e.what());
  }
  if (!list.is_array()) throw std::invalid_argument("the list of packs is not an array");
  std::vector<Pack> packs;
  for (const auto& p : list) {
    // The unsigned test turns away negative and fractional sizes.
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("bytes") ||
        !p["bytes"].is_number_unsigned() || !p.contains("files") || !p["files"].is_array())
      throw std::invalid_argument("a pack needs a name, its bytes and its files");
    Pack pack;
    pack.name = p["name"].get<std::string>();
    if (pack.name.empty() ||
        std::any_of(packs.begin(), packs.end(), [&](const Pack& q) { return q.name == pack.name; }))
      throw std::invalid_argument("pack name \"" + pack.name + "\" is empty or given twice");
    pack.bytes = p["bytes"].get<uint64_t>();
    for (const auto& f : p["files"]) {
      if (!f.is_string())
        throw std::invalid_argument("pack " + pack.name + ": a file is no string");
      pack.files.push_back(f.get<std::string>());
    }
    packs.push_back(std::move(pack));
  }
  // Reached only when every entry has passed, so a bad list throws and leaves the earlier
  // declaration untouched.
  Declare(std::move(packs));
}

#ifdef __EMSCRIPTEN__
// The result is allocated with _malloc and the caller must free it. A page without the function
// yields an empty array, which declares no packs.
EM_JS(char*, jewelkin_page_pending_packs, (), {
  var list = Module.jewelkinPendingPacks ? Module.jewelkinPendingPacks() : '[]';
  var size = lengthBytesUTF8(list) + 1;
  var out = _malloc(size);
  stringToUTF8(list, out, size);
  return out;
});
#endif

void AssetPacks::DeclareFromPage() {
#ifdef __EMSCRIPTEN__
  char* list = jewelkin_page_pending_packs();
  try {
    DeclareFromJson(list);
  } catch (const std::invalid_argument& e) {
    Log::Error(std::string("the page's packs: ") + e.what());
  }
  free(list);
#endif
}

// A file that no pack lists is not pending.
bool AssetPacks::Pending(std::string_view file) {
  const State& s = S();
  const auto it = s.packOf.find(std::string(file));
  return it != s.packOf.end() && !s.packs[it->second].arrived;
}

// Stricter than Pending: the file's own pack and every pack declared before it must have arrived.
// A file in pack 2 waits for packs 0, 1 and 2, even if pack 2 lands first.
bool AssetPacks::ReadyFor(std::string_view file) {
  const State& s = S();
  const auto it = s.packOf.find(std::string(file));
  if (it == s.packOf.end()) return true;
  for (size_t i = 0; i <= it->second; ++i)
    if (!s.packs[i].arrived) return false;
  return true;
}

bool AssetPacks::AllArrived() {
  const auto& packs = S().packs;
  return std::all_of(packs.begin(), packs.end(), [](const Pack& p) { return p.arrived; });
}

// Weighs packs by size. With packs of 100 and 300 bytes, the first arrived and 150 bytes of the
// second received, it gives 250 / 400 = 0.625. Received bytes are capped at the pack's size, and a
// total of zero counts as complete.
float AssetPacks::Fraction() {
  uint64_t total = 0, got = 0;
  for (const Pack& p : S().packs) {
    total += p.bytes;
    got += p.arrived ? p.bytes : std::min(p.received, p.bytes);
  }
  return total == 0 ? 1.f
                    : static_cast<float>(static_cast<double>(got) / static_cast<double>(total));
}

const std::vector<AssetPacks::Pack>& AssetPacks::packs() {
  return S().packs;
}

void AssetPacks::Progress(std::string_view pack, uint64_t received) {
  // The maximum keeps the count from going backwards when a lower figure is reported later;
  // unknown names are ignored.
  if (Pack* p = Find(pack)) p->received = std::max(p->received, received);
}

void AssetPacks::Arrived(std::string_view pack) {
  Pack* p = Find(pack);
  // A repeated report stops here, so a pack is queued for the hooks only once.
  if (!p || p->arrived) return;
  p->arrived = true;
  p->received = p->bytes;
  S().landed.push_back(static_cast<size_t>(p - S().packs.data()));
}

void AssetPacks::Failed(std::string_view why) {
  if (!S().failure.empty()) return;
  // An empty failure means that nothing has failed, so a report without a reason needs a text of
  // its own. The first reason is kept.
  S().failure = why.empty() ? std::string("the download failed") : std::string(why);
  Log::Error("the game's files could not all be downloaded: " + S().failure);
}

const std::string& AssetPacks::failure() {
  return S().failure;
}

void AssetPacks::AddArrivalHook(std::function<void(const Pack&)> hook) {
  Hooks().push_back(std::move(hook));
}

void AssetPacks::Poll() {
  State& s = S();
  if (s.landed.empty()) return;
  // The list is taken before the hooks run, so an arrival reported by a hook waits for the next
  // Poll.
  const std::vector<size_t> landed = std::move(s.landed);
  s.landed.clear();
  for (size_t i : landed)
    for (const auto& hook : Hooks()) hook(s.packs[i]);
}

void AssetPacks::FetchPending() {
  State& s = S();
  if (s.fetchRequested) return;
  // Set even when nothing is left to fetch. Later calls do nothing until the reset, so packs must
  // be declared before the first call.
  s.fetchRequested = true;
  if (AllArrived()) return;
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.jewelkinFetchPacks) Module.jewelkinFetchPacks();
  });
#endif
}

bool AssetPacks::fetchRequested() {
  return S().fetchRequested;
}

// Arrival hooks stay registered.
void AssetPacks::ResetForTests() {
  Declare({});
  S().fetchRequested = false;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page's downloads (web/packs.js) report here.
extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_pack_progress(const char* pack, double received) {
  // The count comes as a double; zero, negative values and NaN all become 0 before the cast to
  // unsigned.
  engine::AssetPacks::Progress(pack ? pack : "",
                               received > 0 ? static_cast<uint64_t>(received) : 0);
}
extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_pack_arrived(const char* pack) {
  engine::AssetPacks::Arrived(pack ? pack : "");
}
extern "C" EMSCRIPTEN_KEEPALIVE void jewelkin_pack_failed(const char* why) {
  engine::AssetPacks::Failed(why ? why : "");
}
#endif
