#include "engine/base/TestReset.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
namespace {

struct Entry {
  ResetStage stage;
  std::string name;
  std::function<void()> reset;
};

// Built on first use, so registrations from static objects of any file find it ready.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

TestReset::TestReset(ResetStage stage, const char* name, std::function<void()> reset) {
  Entries().push_back(Entry{stage, name, std::move(reset)});
}

void ResetAllForTests() {
  std::vector<Entry*> order;
  for (Entry& e : Entries()) order.push_back(&e);
  std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
    return std::tie(a->stage, a->name) < std::tie(b->stage, b->name);
  });
  for (Entry* e : order) e->reset();
}

}  // namespace engine
