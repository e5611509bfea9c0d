#pragma once

#include <string_view>

namespace engine {

/// How far the persisted store keeps what the game sets; only ever gets worse during a run.
enum class SaveState {
  kSaving,       ///< every set is written to the save
  kStartedOver,  ///< the old save could not be read and was set aside; a fresh one is being written
  kReadOnly,     ///< the save was read but cannot be written; changes last until the game closes
  kMemoryOnly,   ///< no save could be opened at all; nothing lasts past this run
  kStopped,      ///< writing failed during play; later changes last until the game closes
};

/// False once changes no longer reach the save.
[[nodiscard]] constexpr bool CanSave(SaveState state) noexcept {
  return state == SaveState::kSaving || state == SaveState::kStartedOver;
}

/// A few words for a status line, e.g. "cannot save (read-only)".
[[nodiscard]] std::string_view SaveStateText(SaveState state) noexcept;
/// The sentence the player is told when the store enters `state`; empty for kSaving.
[[nodiscard]] std::string_view SaveStateNotice(SaveState state) noexcept;

}  // namespace engine
