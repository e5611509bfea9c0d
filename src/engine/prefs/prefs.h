#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/save_state.h"
#include "engine/prefs/sqlite_db.h"

namespace engine {

/// The persisted key-value store: ints, floats and texts by key in one SQLite file. Reads come from memory;
/// every change is committed to the file before the call returns. Main thread only.
class Prefs {
 public:
  /// Opens or creates the store file; a file that is not a readable store of ours is moved aside
  /// (path + ".corrupt-<unix seconds>") with one log line, and a fresh store is created in its place.
  /// A store of ours that cannot be written is read and then kept in memory, with nothing written.
  /// When no file can be used at all the store keeps its values in memory for this run. State() says which.
  explicit Prefs(std::filesystem::path file);

  /// Whether changes reach the save; a failed write during play turns it to kStopped.
  [[nodiscard]] SaveState State() const noexcept { return state_; }
  /// Called on the main thread each time State() changes after construction.
  void OnStateChanged(std::function<void(SaveState)> listener) { onStateChanged_ = std::move(listener); }

  /// True when the key holds a value of any kind.
  [[nodiscard]] bool HasKey(std::string_view key) const;
  /// The key's value, or the fallback when the key is absent or holds another kind.
  [[nodiscard]] int GetInt(std::string_view key, int fallback = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float fallback = 0.0f) const;  ///< see GetInt
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view fallback = {}) const;  ///< see GetInt

  /// Sets the key to this value and kind, committed before it returns.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);              ///< see SetInt
  void SetString(std::string_view key, std::string_view value);  ///< see SetInt
  /// Removes one key; absent keys are fine.
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();

  /// The store file this object was opened on.
  [[nodiscard]] const std::filesystem::path& File() const { return file_; }
  /// This store's identity, unique in the process: a later store never shares it, even when it is
  /// built at the address of one that is gone. Bind to this, never to the address.
  [[nodiscard]] std::uint64_t Serial() const noexcept { return serial_; }

 private:
  using Value = std::variant<int, float, std::string>;

  [[nodiscard]] static std::uint64_t NextSerial() noexcept {
    static std::atomic<std::uint64_t> issued{0};
    return ++issued;
  }
  void LoadAll();
  void Store(std::string_view key, Value value);
  /// Records a failed write: one log line, and the state turns to kStopped.
  void WriteFailed(std::string_view what);
  [[nodiscard]] const Value* Find(std::string_view key) const;

  std::uint64_t serial_ = NextSerial();
  std::filesystem::path file_;
  SaveState state_ = SaveState::kSaving;
  std::function<void(SaveState)> onStateChanged_;
  std::map<std::string, Value, std::less<>> values_;
  SqliteDb db_;
  SqliteStatement upsertStatement_;
  SqliteStatement deleteKeyStatement_;
  SqliteStatement deleteAllStatement_;
};

}  // namespace engine
