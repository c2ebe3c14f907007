#pragma once

#include <functional>

namespace engine {

// Every static manager of the engine and the game registers how it goes back to its state
// before the first frame, and a test fixture resets all of them with one call. Resets run by
// stage, in this order:
//   1. Scenes  the scenes and their objects, routines, frame time, clock and app state
//              (Engine::ResetForTests); scripts' OnDestroy still sees the game's state.
//   2. Input   the event system's pointers and selection.
//   3. Game    the game's managers, in the order the game lists in its own registration.
//   4. Stores  sprite store, template cache and the preference store (closed: a fixture opens
//              its own folder after the reset).
// Entries of one stage are independent of each other; they run in the order of their names.
enum class ResetStage { Scenes = 1, Input = 2, Game = 3, Stores = 4 };

// Runs every registered reset, stage by stage.
void ResetAllForTests();

// A static object in the file of the manager it resets:
//   const engine::TestReset kReset{engine::ResetStage::Input, "EventSystem",
//   &EventSystem::ResetForTests};
class TestReset {
 public:
  TestReset(ResetStage stage, const char* name, std::function<void()> reset);
};

}  // namespace engine
