#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/prefs/sqlite_db.h"

namespace engine {

/// Describes one kind of SQLite file that this game owns.
struct OwnedSqliteFileDef {
  std::int32_t applicationId = 0;  ///< stamped into the file header; a file with another id is not ours
  std::string_view schemaSql;      ///< idempotent table creation, run on every open
  std::string_view logTag;         ///< module tag of the log lines, e.g. "prefs"
  /// One statement that compiles only on the expected table layout (empty: none); a store of ours that
  /// fails it (an older or foreign layout the schema's IF NOT EXISTS left alone) is moved aside.
  std::string_view layoutProbeSql;
};

/// What could be made of a store file.
enum class OwnedFileState {
  kWritable,     ///< ours, open for reading and writing
  kStartedOver,  ///< was not a readable store of ours; moved aside, and a fresh one is open for writing
  kReadOnly,     ///< ours and readable but not writable (file, folder or medium); open for reading only
  kUnavailable,  ///< nothing could be opened; the connection is closed
};

/// A store file as opened, and what it is.
struct OwnedSqliteStore {
  SqliteDb db;
  OwnedFileState state = OwnedFileState::kUnavailable;
};

/// As OpenOwnedSqliteFile, but a store of ours that cannot be written is still opened for reading, with
/// nothing written beside it, and the result says which case it was.
[[nodiscard]] OwnedSqliteStore OpenOwnedSqliteStore(const std::filesystem::path& file,
                                                    const OwnedSqliteFileDef& def);

/// Opens `file` as one of our stores in WAL mode, creating its parent folders and a fresh store when absent.
/// A file that is not a readable store with this id (garbage, truncated, someone else's database) is moved to
/// file + ".corrupt-<unix seconds>" with one log line and a fresh store takes its place. When the file cannot
/// be opened at all (permissions, a folder in its place, locked) the result is closed and one line is logged.
[[nodiscard]] SqliteDb OpenOwnedSqliteFile(const std::filesystem::path& file, const OwnedSqliteFileDef& def);

}  // namespace engine
