// Scene and template files hold each piece of the interface once. A subtree that stands twice
// with the same shape (the same fields, components and children, whatever its names, texts and
// numbers) is a template waiting to be made; a copy of a template counts only as the few lines of
// its overrides.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A piece this long (as the files are written out, two spaces an indent level) is worth a template.
constexpr size_t kLongestCopy = 24;

// The node with every name, text and number left out: what two copies of one piece share.
Json Shape(const Json& j) {
  if (j.is_object()) {
    Json out = Json::object();
    for (const auto& [key, value] : j.items()) out[key] = Shape(value);
    return out;
  }
  if (j.is_array()) {
    Json out = Json::array();
    for (const Json& value : j) out.push_back(Shape(value));
    return out;
  }
  if (j.is_string()) return "";
  if (j.is_number()) return 0;
  return j;
}

size_t Lines(const Json& j) {
  const std::string text = j.dump(2);
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

using Places = std::map<std::string, std::vector<std::string>>;  // shape -> "file: node path"

void Walk(const Json& node, const std::string& file, const std::string& parent, Places& out) {
  if (!node.is_object() || node.contains("template")) return;
  const std::string path = parent + node.value("name", std::string("?"));
  const auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return;
  if (!children->empty() && Lines(node) > kLongestCopy)
    out[Shape(node).dump()].push_back(file + ": " + path);
  for (const Json& child : *children) Walk(child, file, path + "/", out);
}

TEST(ScenePieces, NoPieceOfTheScenesStandsTwice) {
  const fs::path assets = JEWELKIN_SOURCE_ASSETS;
  Places places;
  size_t files = 0;
  for (const char* folder : {"Scenes", "Templates"}) {
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(assets / folder))
      if (e.path().extension() == ".json") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
      std::ifstream in(p, std::ios::binary);
      const Json doc = Json::parse(in, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << p;
      const std::string file = std::string(folder) + "/" + p.filename().string();
      if (doc.is_object() && doc.contains("roots"))
        for (const Json& root : doc["roots"]) Walk(root, file, "", places);
      else
        Walk(doc, file, "", places);
      ++files;
    }
  }
  EXPECT_GT(files, 10u);
  for (const auto& [shape, where] : places) {
    if (where.size() < 2) continue;
    std::string list;
    for (const std::string& w : where) list += "\n  " + w;
    ADD_FAILURE() << where.size() << " copies of one piece of " << Lines(Json::parse(shape))
                  << " lines; make it a template:" << list;
  }
}

}  // namespace
