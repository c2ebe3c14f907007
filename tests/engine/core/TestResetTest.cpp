#include "engine/base/TestReset.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"

namespace {

// Each entry notes whether the scenes and the preference store were already reset when it ran.
std::string g_trace;
bool g_recording = false;
void Note(const char* name) {
  if (!g_recording) return;
  g_trace += name;
  g_trace += engine::GameObject::Find("Probe") ? "(scene)" : "";
  g_trace += engine::Prefs::GetString("probe") ? "(prefs) " : " ";
}
const engine::TestReset kStores{engine::ResetStage::Stores, "zz-probe", [] { Note("stores"); }};
const engine::TestReset kGameB{engine::ResetStage::Game, "zz-b", [] { Note("game-b"); }};
const engine::TestReset kGameA{engine::ResetStage::Game, "zz-a", [] { Note("game-a"); }};
const engine::TestReset kInput{engine::ResetStage::Input, "zz-probe", [] { Note("input"); }};

TEST(TestResetTest, RunsStageByStageAndByNameWithinAStage) {
  engine::ResetAllForTests();
  engine::GameObject::Create("Probe");
  engine::Prefs::SetString("probe", "kept until the stores go");
  g_trace.clear();
  g_recording = true;
  engine::ResetAllForTests();
  g_recording = false;
  // The scenes are gone before the first entry; the preferences only after the game's entries.
  EXPECT_EQ(g_trace, "input(prefs) game-a(prefs) game-b(prefs) stores ");
  EXPECT_EQ(engine::GameObject::Find("Probe"), nullptr);
  EXPECT_FALSE(engine::Prefs::GetString("probe"));
}

}  // namespace
