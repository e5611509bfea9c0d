#include "engine/prefs/owned_sqlite_file.h"
#include "engine/core/log.h"

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Long enough to ride over another connection's checkpoint, short enough not to freeze start-up.
constexpr int kBusyTimeoutMs = 250;

enum class Verdict { kOurs, kNotOurs, kUnavailable };

struct OpenAttempt {
  SqliteDb db;
  Verdict verdict = Verdict::kUnavailable;
  std::string reason;
};

OpenAttempt Failed(SqliteDb& db) {
  const SqliteFailure failure = db.Failure();
  const bool damaged = failure == SqliteFailure::kNotADatabase || failure == SqliteFailure::kCorrupt;
  return {SqliteDb{}, damaged ? Verdict::kNotOurs : Verdict::kUnavailable, db.ErrorMessage()};
}

bool FitsLayout(SqliteDb& db, const OwnedSqliteFileDef& def) {
  return def.layoutProbeSql.empty() || db.Prepare(def.layoutProbeSql).IsValid();
}

// An existing file is ours when it carries our id and passes a quick check; null when it does.
std::optional<OpenAttempt> RefuseUnlessOurs(SqliteDb& db, const OwnedSqliteFileDef& def) {
  const std::optional<std::int64_t> applicationId = db.QueryInt64("PRAGMA application_id");
  if (!applicationId) return Failed(db);
  if (*applicationId != def.applicationId) {
    return OpenAttempt{SqliteDb{}, Verdict::kNotOurs, "application id " + std::to_string(*applicationId)};
  }
  const std::optional<std::string> check = db.QueryText("PRAGMA quick_check(1)");
  if (!check) return Failed(db);
  if (*check != "ok") return OpenAttempt{SqliteDb{}, Verdict::kNotOurs, *check};
  return std::nullopt;
}

OpenAttempt TryOpen(const std::filesystem::path& file, const OwnedSqliteFileDef& def) {
  SqliteDb db = SqliteDb::Open(file);
  if (!db.IsOpen()) return Failed(db);
  db.SetBusyTimeout(kBusyTimeoutMs);

  const std::optional<std::int64_t> pageCount = db.QueryInt64("PRAGMA page_count");
  if (!pageCount) return Failed(db);
  if (*pageCount == 0) {
    // A new file: stamp it and create the tables in one transaction, so a kill here leaves an empty file
    // (which is simply new again) rather than an unstamped store.
    const std::string stamp = "PRAGMA application_id = " + std::to_string(def.applicationId) + ";";
    if (!db.Execute("BEGIN IMMEDIATE;") || !db.Execute(stamp) || !db.Execute(def.schemaSql) ||
        !db.Execute("COMMIT;")) {
      return Failed(db);
    }
  } else {
    if (std::optional<OpenAttempt> refused = RefuseUnlessOurs(db, def)) return std::move(*refused);
    if (!db.Execute(def.schemaSql)) return Failed(db);
  }
  if (!FitsLayout(db, def)) return {SqliteDb{}, Verdict::kNotOurs, "unexpected table layout"};

  const std::optional<std::string> journalMode = db.QueryText("PRAGMA journal_mode = WAL");
  if (!journalMode) return Failed(db);
  if (*journalMode != "wal") {
    engine::log::Warn(def.logTag, "{} stays in journal mode {}; writes are still committed one by one",
                      file.string(), *journalMode);
  }
  return {std::move(db), Verdict::kOurs, {}};
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

// The side files go with the main file: a stale write-ahead log left beside a fresh store would be replayed
// into it.
bool MoveAside(const std::filesystem::path& file, const OwnedSqliteFileDef& def, std::string_view reason) {
  const auto unixSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  const std::filesystem::path aside = WithSuffix(file, ".corrupt-" + std::to_string(unixSeconds.count()));
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) {
    engine::log::Error(def.logTag, "{} is not a readable store ({}) and cannot be moved aside: {}",
                       file.string(), reason, error.message());
    return false;
  }
  for (const std::string_view sideSuffix : {"-wal", "-journal"}) {
    const std::filesystem::path side = WithSuffix(file, sideSuffix);
    std::filesystem::rename(side, WithSuffix(aside, sideSuffix), error);
    if (error) std::filesystem::remove(side, error);
  }
  std::filesystem::remove(WithSuffix(file, "-shm"), error);
  engine::log::Warn(def.logTag, "{} is not a readable store ({}); moved it to {} and started a fresh one",
                    file.string(), reason, aside.string());
  return true;
}

// Reading a store that cannot be written. Without a log beside it the file is opened immutable, which
// needs no side files at all (a read-only folder cannot hold them); with one, the log is read too.
OpenAttempt TryOpenReadOnly(const std::filesystem::path& file, const OwnedSqliteFileDef& def) {
  std::error_code error;
  const std::filesystem::path wal = WithSuffix(file, "-wal");
  const bool hasLog = std::filesystem::exists(wal, error) && std::filesystem::file_size(wal, error) > 0;
  SqliteDb db = SqliteDb::OpenReadOnly(file, !hasLog);
  if (!db.IsOpen()) return Failed(db);
  if (std::optional<OpenAttempt> refused = RefuseUnlessOurs(db, def)) return std::move(*refused);
  if (!FitsLayout(db, def)) return {SqliteDb{}, Verdict::kNotOurs, "unexpected table layout"};
  return {std::move(db), Verdict::kOurs, {}};
}

bool IsRegularFile(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

}  // namespace

OwnedSqliteStore OpenOwnedSqliteStore(const std::filesystem::path& file, const OwnedSqliteFileDef& def) {
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    engine::log::Error(def.logTag, "cannot create the folder of {}: {}", file.string(), error.message());
    return {};
  }

  // Opening a write-protected store for writing would still leave side files behind it; read it instead.
  const bool writeProtected = IsRegularFile(file) && access(file.c_str(), W_OK) != 0;
  OpenAttempt attempt =
      writeProtected ? OpenAttempt{SqliteDb{}, Verdict::kUnavailable, "write-protected"} : TryOpen(file, def);
  OwnedFileState opened = OwnedFileState::kWritable;
  if (attempt.verdict == Verdict::kOurs && attempt.db.IsReadOnly()) {
    attempt = {SqliteDb{}, Verdict::kUnavailable, "the file cannot be written"};
  }
  if (attempt.verdict == Verdict::kUnavailable && IsRegularFile(file)) {
    // Progress that can be read is never given up because it cannot be written.
    OpenAttempt reading = TryOpenReadOnly(file, def);
    if (reading.verdict == Verdict::kOurs) {
      engine::log::Error(def.logTag, "{} cannot be written ({}); read it, changes stay in memory",
                         file.string(), attempt.reason);
      return {std::move(reading.db), OwnedFileState::kReadOnly};
    }
    if (reading.verdict == Verdict::kNotOurs)
      attempt = std::move(reading);  // moved aside if the folder allows
  }
  if (attempt.verdict == Verdict::kNotOurs) {
    if (!MoveAside(file, def, attempt.reason)) return {};
    attempt = TryOpen(file, def);
    opened = OwnedFileState::kStartedOver;
  }
  if (attempt.verdict != Verdict::kOurs) {
    engine::log::Error(def.logTag, "cannot open {}: {}", file.string(), attempt.reason);
    return {};
  }
  return {std::move(attempt.db), opened};
}

SqliteDb OpenOwnedSqliteFile(const std::filesystem::path& file, const OwnedSqliteFileDef& def) {
  OwnedSqliteStore store = OpenOwnedSqliteStore(file, def);
  if (store.state == OwnedFileState::kReadOnly) return {};
  return std::move(store.db);
}

}  // namespace engine
