/*
 * Turns a save state into fixed text: a short status phrase or a full sentence for the player. The
 * views point at string literals, so they stay valid for the whole run.
 */
#include "engine/prefs/save_state.h"

namespace engine {

std::string_view SaveStateText(SaveState state) noexcept {
  switch (state) {
    case SaveState::kSaving:
      return "saving";
    case SaveState::kStartedOver:
      return "started over (the old save was unreadable and set aside)";
    case SaveState::kReadOnly:
      return "cannot save (read-only)";
    case SaveState::kMemoryOnly:
      return "cannot save (no save file)";
    case SaveState::kStopped:
      return "cannot save (writing failed)";
  }
  // Reached when the value matches no enumerator, such as one cast from an integer. With no
  // default in the switch, a compiler can warn about a new state without text.
  return "unknown";
}

std::string_view SaveStateNotice(SaveState state) noexcept {
  switch (state) {
    case SaveState::kSaving:
      return {};
    case SaveState::kStartedOver:
      return "your saved progress could not be read; it was set aside and the game starts over";
    case SaveState::kReadOnly:
      return "your progress cannot be saved: the save is read-only; playing on from where you were";
    case SaveState::kMemoryOnly:
      return "your progress cannot be saved: no save file can be opened; it lasts until the game closes";
    case SaveState::kStopped:
      return "your progress stopped being saved: writing the save failed; it lasts until the game closes";
  }
  return {};
}

}  // namespace engine
