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
};

/// Opens `file` as one of our stores in WAL mode, creating its parent folders and a fresh store when absent.
/// A file that is not a readable store with this id (garbage, truncated, someone else's database) is moved to
/// file + ".corrupt-<unix seconds>" with one log line and a fresh store takes its place. When the file cannot
/// be opened at all (permissions, a folder in its place, locked) the result is closed and one line is logged.
[[nodiscard]] SqliteDb OpenOwnedSqliteFile(const std::filesystem::path& file, const OwnedSqliteFileDef& def);

}  // namespace engine
