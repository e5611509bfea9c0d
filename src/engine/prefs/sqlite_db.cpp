/*
 * Wraps a SQLite connection and its prepared statements in owning handles and reports errors as
 * bools, small enums or empty optionals. A connection is opened, checked in Adopt, then used to
 * prepare statements that are bound, stepped, read and reset. A failed open or compile yields an
 * object without a handle, whose calls fail or return neutral values instead of crashing. Error
 * details live in the connection, so they have to be read before another call on it replaces them.
 */
#include "engine/prefs/sqlite_db.h"

#include <cctype>

#include <sqlite3.h>

#include <climits>

namespace engine {
namespace {

SqliteFailure FailureFromCode(int code) noexcept {
  // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY. Without the mask such codes would fall to kOther.
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return SqliteFailure::kNone;
    case SQLITE_NOTADB:
      return SqliteFailure::kNotADatabase;
    case SQLITE_CORRUPT:
      return SqliteFailure::kCorrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return SqliteFailure::kBusy;
    case SQLITE_READONLY:
      return SqliteFailure::kReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return SqliteFailure::kCannotOpen;
    default:
      return SqliteFailure::kOther;
  }
}

// SQLite takes lengths as int; our texts are far below that, anything longer is clipped rather than wrapped.
int SqlLength(std::string_view text) noexcept {
  // A negative length would make SQLite read up to a terminator, which a string_view need not
  // have.
  return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

}  // namespace

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const noexcept {
  sqlite3_finalize(statement);
}

// Parameter indexes start at 1, while the column indexes of the getters below start at 0.
bool SqliteStatement::BindInt64(int index, std::int64_t value) noexcept {
  return handle_ && sqlite3_bind_int64(handle_.get(), index, value) == SQLITE_OK;
}

bool SqliteStatement::BindDouble(int index, double value) noexcept {
  return handle_ && sqlite3_bind_double(handle_.get(), index, value) == SQLITE_OK;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may go away
// before the statement runs.
bool SqliteStatement::BindText(int index, std::string_view value) noexcept {
  return handle_ && sqlite3_bind_text(handle_.get(), index, value.data(), SqlLength(value),
                                      SQLITE_TRANSIENT) == SQLITE_OK;
}

SqliteStep SqliteStatement::Step() noexcept {
  if (!handle_) return SqliteStep::kError;
  switch (sqlite3_step(handle_.get())) {
    case SQLITE_ROW:
      return SqliteStep::kRow;
    case SQLITE_DONE:
      return SqliteStep::kDone;
    default:
      return SqliteStep::kError;
  }
}

// Rows are stepped through and dropped, so this suits statements run for their effect. The
// bindings are cleared too: each parameter must be bound again before the next run, or it is NULL.
bool SqliteStatement::Run() noexcept {
  SqliteStep step = Step();
  while (step == SqliteStep::kRow) step = Step();
  // Resetting keeps the connection's error code and message, so the caller can still ask why it failed.
  Reset();
  return step == SqliteStep::kDone;
}

void SqliteStatement::Reset() noexcept {
  if (!handle_) return;
  sqlite3_reset(handle_.get());
  sqlite3_clear_bindings(handle_.get());
}

// Ask for the type before reading the value, since a getter that converts the column leaves its
// reported type undefined.
SqliteColumnType SqliteStatement::ColumnType(int column) const noexcept {
  if (!handle_) return SqliteColumnType::kNull;
  switch (sqlite3_column_type(handle_.get(), column)) {
    case SQLITE_INTEGER:
      return SqliteColumnType::kInteger;
    case SQLITE_FLOAT:
      return SqliteColumnType::kFloat;
    case SQLITE_TEXT:
      return SqliteColumnType::kText;
    case SQLITE_BLOB:
      return SqliteColumnType::kBlob;
    default:
      return SqliteColumnType::kNull;
  }
}

std::int64_t SqliteStatement::ColumnInt64(int column) const noexcept {
  return handle_ ? sqlite3_column_int64(handle_.get(), column) : 0;
}

double SqliteStatement::ColumnDouble(int column) const noexcept {
  return handle_ ? sqlite3_column_double(handle_.get(), column) : 0.0;
}

// The view points into memory SQLite owns and dies with the next Step, Reset or the statement
// itself; copy it to keep it.
std::string_view SqliteStatement::ColumnText(int column) const noexcept {
  if (!handle_) return {};
  const unsigned char* text = sqlite3_column_text(handle_.get(), column);
  if (text == nullptr) return {};
  // The length is asked after the text, because fetching the text may convert the value and change
  // its byte count.
  const int length = sqlite3_column_bytes(handle_.get(), column);
  return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)};
}

SqliteFailure SqliteStatement::Failure() const noexcept {
  return handle_ ? FailureFromCode(sqlite3_errcode(sqlite3_db_handle(handle_.get()))) : SqliteFailure::kOther;
}

std::string SqliteStatement::ErrorMessage() const {
  return handle_ ? sqlite3_errmsg(sqlite3_db_handle(handle_.get())) : "statement did not compile";
}

void SqliteDb::Closer::operator()(sqlite3* connection) const noexcept {
  // The v2 close waits for statements still alive, so destruction order between a database and its
  // statements never leaks the connection.
  sqlite3_close_v2(connection);
}

// Success does not prove the file is a database: SQLite reads the header lazily, so garbage shows
// up at the first query. A file the system write-protects may also open read-only here, which
// IsReadOnly reveals.
SqliteDb SqliteDb::Open(const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  const int code =
      sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  return Adopt(connection, code);
}

SqliteDb SqliteDb::OpenReadOnly(const std::filesystem::path& file, bool immutable) {
  // A URI so the flags can be given; everything but plain path characters is percent-encoded.
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      // A space, 0x20, gives digits 2 and 0, hence "%20". A raw '?' or '#' would end the path part
      // of the URI.
      constexpr std::string_view kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
  // Immutable skips locking and ignores any write-ahead log, so it fits only a file that nobody
  // changes and that has no log to read.
  uri += immutable ? "?immutable=1" : "?mode=ro";
  sqlite3* connection = nullptr;
  const int code = sqlite3_open_v2(uri.c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  return Adopt(connection, code);
}

SqliteDb SqliteDb::Adopt(sqlite3* connection, int code) {
  SqliteDb db;
  if (code != SQLITE_OK) {
    db.openFailure_ = FailureFromCode(code);
    // SQLite usually hands back a connection even when opening fails. Its message is copied before
    // the close frees it; a null connection leaves just the generic text for the code.
    db.openError_ = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    sqlite3_close_v2(connection);
    return db;
  }
  sqlite3_extended_result_codes(connection, 1);
  db.handle_.reset(connection);
  return db;
}

// A closed database counts as read-only, so a false result means there is an open connection that
// can write.
bool SqliteDb::IsReadOnly() const noexcept {
  return !handle_ || sqlite3_db_readonly(handle_.get(), "main") != 0;
}

// Runs several statements in one call if given, stopping at the first error. A transaction begun
// by an earlier call is not rolled back here.
bool SqliteDb::Execute(std::string_view sql) {
  if (!handle_) return false;
  // sqlite3_exec needs a terminated string; statements are short literals of ours.
  const std::string terminated(sql);
  return sqlite3_exec(handle_.get(), terminated.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Compiling resolves table and column names without running anything, which lets FitsLayout use it
// to test a layout. Text after the first statement is ignored.
SqliteStatement SqliteDb::Prepare(std::string_view sql) noexcept {
  if (!handle_) return {};
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(handle_.get(), sql.data(), SqlLength(sql), 0, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return {};
  }
  return SqliteStatement(statement);
}

// An empty result means an error or no row; Failure() tells them apart, giving kNone for no row. A
// NULL in the first column reads as 0.
std::optional<std::int64_t> SqliteDb::QueryInt64(std::string_view sql) noexcept {
  SqliteStatement statement = Prepare(sql);
  if (statement.Step() != SqliteStep::kRow) return std::nullopt;
  return statement.ColumnInt64(0);
}

std::optional<std::string> SqliteDb::QueryText(std::string_view sql) {
  SqliteStatement statement = Prepare(sql);
  if (statement.Step() != SqliteStep::kRow) return std::nullopt;
  return std::string(statement.ColumnText(0));
}

void SqliteDb::SetBusyTimeout(int milliseconds) noexcept {
  if (handle_) sqlite3_busy_timeout(handle_.get(), milliseconds);
}

SqliteFailure SqliteDb::Failure() const noexcept {
  return handle_ ? FailureFromCode(sqlite3_errcode(handle_.get())) : openFailure_;
}

std::string SqliteDb::ErrorMessage() const {
  return handle_ ? sqlite3_errmsg(handle_.get()) : openError_;
}

}  // namespace engine
