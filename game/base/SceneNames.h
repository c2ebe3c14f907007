#pragma once

// Every scene of the game by name, so scripts never spell one out. The file of a scene is
// assets/Scenes/<name>.json.
namespace jewelkin::SceneName {

inline constexpr const char* First = "Fader";  // loaded at start, never unloaded
inline constexpr const char* Login = "Login";
inline constexpr const char* Dialog = "Dialog";
inline constexpr const char* Status = "Status";
inline constexpr const char* Collection = "Collection";
inline constexpr const char* Narration = "Narration";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* BoxRoom = "BoxRoom";
inline constexpr const char* Skill = "Skill";
inline constexpr const char* Adventure = "Adventure";
inline constexpr const char* Quest = "Quest";
inline constexpr const char* Battle = "Battle";
inline constexpr const char* Boss = "Boss";
inline constexpr const char* BossRush = "BossRush";
inline constexpr const char* Options = "Options";  // the options panel over the main menu

}  // namespace jewelkin::SceneName
