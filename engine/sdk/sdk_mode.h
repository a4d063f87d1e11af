// The stand-ins' two modes. Scripted (tests, the default after every engine reset): answers
// come from the Script, nothing is drawn or written. Local (./play): the same answers, but
// what a phone's user sees is drawn by the engine (test ads, the consent and review dialogs),
// loads fill after a short delay, analytics and crash reports go to files in the data
// directory and remote values come from a local file. Nothing reaches the network in either.
#pragma once
#include <optional>
#include <string>

namespace engine::sdk {

enum class Mode { Scripted, Local };

std::string ToString(Mode m);                            // "scripted", "local"
std::optional<Mode> ParseMode(const std::string& text);  // the same words
void SetMode(Mode m);                                    // Engine::Reset goes back to Scripted
Mode GetMode();
inline bool IsLocal() { return GetMode() == Mode::Local; }

}  // namespace engine::sdk
