#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// What one step of a statement produced.
enum class SqliteStep { kRow, kDone, kError };

/// Storage class of a result column.
enum class SqliteColumnType { kInteger, kFloat, kText, kBlob, kNull };

/// Why a call failed, reduced to what callers act on.
enum class SqliteFailure {
  kNone,          ///< the last call succeeded
  kNotADatabase,  ///< the file is not a SQLite database at all
  kCorrupt,       ///< the file is a damaged database
  kBusy,          ///< another connection holds a lock
  kReadOnly,      ///< the file or folder cannot be written
  kCannotOpen,    ///< the file cannot be opened (missing folder, permissions, a folder in its place)
  kOther,         ///< anything else; see the message
};

/// One compiled SQL statement; move-only, finalised when destroyed.
class SqliteStatement {
 public:
  SqliteStatement() = default;

  /// True when the statement compiled; an invalid statement fails every call.
  [[nodiscard]] bool IsValid() const noexcept { return handle_ != nullptr; }

  /// Binds a parameter by its 1-based index; false when the index or statement is bad.
  [[nodiscard]] bool BindInt64(int index, std::int64_t value) noexcept;
  [[nodiscard]] bool BindDouble(int index, double value) noexcept;  ///< see BindInt64
  [[nodiscard]] bool BindText(int index,
                              std::string_view value) noexcept;  ///< copies the text; see BindInt64

  /// Runs the statement up to its next row or its end.
  [[nodiscard]] SqliteStep Step() noexcept;
  /// Steps to the end and resets; true when it finished without error.
  [[nodiscard]] bool Run() noexcept;
  /// Rewinds the statement and clears its bindings so it can run again.
  void Reset() noexcept;

  /// Column accessors for the current row; text stays valid until the next Step or Reset.
  [[nodiscard]] SqliteColumnType ColumnType(int column) const noexcept;
  [[nodiscard]] std::int64_t ColumnInt64(int column) const noexcept;     ///< see ColumnType
  [[nodiscard]] double ColumnDouble(int column) const noexcept;          ///< see ColumnType
  [[nodiscard]] std::string_view ColumnText(int column) const noexcept;  ///< see ColumnType

  /// The failure of the last call on this statement's connection, and its message.
  [[nodiscard]] SqliteFailure Failure() const noexcept;
  [[nodiscard]] std::string ErrorMessage() const;  ///< see Failure

 private:
  friend class SqliteDb;
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
  };
  explicit SqliteStatement(sqlite3_stmt* statement) noexcept : handle_(statement) {}

  std::unique_ptr<sqlite3_stmt, Finalizer> handle_;
};

/// One connection to a SQLite file; move-only, closed when destroyed (after its last statement).
class SqliteDb {
 public:
  SqliteDb() = default;

  /// Opens the file for reading and writing, creating it when absent; on failure the result is closed and
  /// Failure()/ErrorMessage() say why.
  [[nodiscard]] static SqliteDb Open(const std::filesystem::path& file);
  /// Opens an existing file for reading only. `immutable` promises SQLite that nobody changes the file, so
  /// it writes no side files at all (needed in a folder it cannot write); a log beside the file is then
  /// not read.
  [[nodiscard]] static SqliteDb OpenReadOnly(const std::filesystem::path& file, bool immutable);

  /// True when a connection is held.
  [[nodiscard]] bool IsOpen() const noexcept { return handle_ != nullptr; }
  /// True when the connection cannot write its main database.
  [[nodiscard]] bool IsReadOnly() const noexcept;

  /// Runs one or more statements that return no rows; false on the first failure.
  [[nodiscard]] bool Execute(std::string_view sql);
  /// Compiles one statement; invalid (see IsValid) on failure.
  [[nodiscard]] SqliteStatement Prepare(std::string_view sql) noexcept;
  /// Runs a one-value query such as a pragma; empty on failure or when there is no row.
  [[nodiscard]] std::optional<std::int64_t> QueryInt64(std::string_view sql) noexcept;
  [[nodiscard]] std::optional<std::string> QueryText(std::string_view sql);  ///< see QueryInt64
  /// Milliseconds a call waits for another connection's lock before failing as busy.
  void SetBusyTimeout(int milliseconds) noexcept;

  /// The failure of the last call on this connection, and its message.
  [[nodiscard]] SqliteFailure Failure() const noexcept;
  [[nodiscard]] std::string ErrorMessage() const;  ///< see Failure

 private:
  struct Closer {
    void operator()(sqlite3* connection) const noexcept;
  };

  /// Takes the connection sqlite3_open_v2 answered with `code`, or keeps why it failed.
  static SqliteDb Adopt(sqlite3* connection, int code);

  std::unique_ptr<sqlite3, Closer> handle_;
  SqliteFailure openFailure_ = SqliteFailure::kNone;  // kept when there is no connection to ask
  std::string openError_;
};

}  // namespace engine
