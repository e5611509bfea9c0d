#include "engine/prefs/prefs.h"
#include "engine/core/log.h"

#include <limits>
#include <utility>

#include "engine/prefs/owned_sqlite_file.h"

namespace engine {
namespace {

constexpr std::int32_t kPrefsApplicationId = 0x444D5046;  // "DMPF"

// STRICT with an ANY column keeps each value's own storage class, which is the kind of the key.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT "
    "ROWID;";

constexpr std::string_view kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

bool BindValue(SqliteStatement& statement, int index, const std::variant<int, float, std::string>& value) {
  struct Binder {
    SqliteStatement& statement;
    int index;
    bool operator()(int number) const { return statement.BindInt64(index, number); }
    bool operator()(float number) const { return statement.BindDouble(index, static_cast<double>(number)); }
    bool operator()(const std::string& text) const { return statement.BindText(index, text); }
  };
  return std::visit(Binder{statement, index}, value);
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
  OwnedSqliteStore store = OpenOwnedSqliteStore(file_, {kPrefsApplicationId, kSchema, "prefs", kUpsertSql});
  db_ = std::move(store.db);
  if (!db_.IsOpen()) {
    engine::log::Error("prefs", "no store file; settings and progress last only until the game closes");
    state_ = SaveState::kMemoryOnly;
    return;
  }
  if (store.state == OwnedFileState::kReadOnly) {
    state_ = SaveState::kReadOnly;
    LoadAll();
    return;
  }
  if (store.state == OwnedFileState::kStartedOver) state_ = SaveState::kStartedOver;
  // WAL with synchronous=NORMAL: a commit has been written into the log file by the time the set returns, and
  // the kernel keeps those bytes when the process is killed, so SIGKILL or a crash never loses a committed
  // value, and the log's checksums mean a torn tail is discarded on the next open. FULL would add an fsync
  // per set, which only matters for a power cut or kernel panic, where the store still opens consistent and
  // at worst the last few sets are gone; not worth a disk flush on the main thread for every coin.
  if (!db_.Execute("PRAGMA synchronous = NORMAL;")) {
    engine::log::Warn("prefs", "cannot set the sync mode: {}", db_.ErrorMessage());
  }
  upsertStatement_ = db_.Prepare(kUpsertSql);
  deleteKeyStatement_ = db_.Prepare("DELETE FROM prefs WHERE key = ?1");
  deleteAllStatement_ = db_.Prepare("DELETE FROM prefs");
  if (!upsertStatement_.IsValid() || !deleteKeyStatement_.IsValid() || !deleteAllStatement_.IsValid()) {
    engine::log::Error("prefs", "{} has an unexpected layout ({}); changes stay in memory", file_.string(),
                       db_.ErrorMessage());
    state_ = SaveState::kReadOnly;
  }
  LoadAll();
}

void Prefs::LoadAll() {
  SqliteStatement select = db_.Prepare("SELECT key, value FROM prefs");
  SqliteStep step = select.Step();
  for (; step == SqliteStep::kRow; step = select.Step()) {
    std::string key(select.ColumnText(0));
    switch (select.ColumnType(1)) {
      case SqliteColumnType::kInteger: {
        const std::int64_t number = select.ColumnInt64(1);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
          engine::log::Warn("prefs", "{} holds {}, too big for an int; ignored", key, number);
          continue;
        }
        values_.insert_or_assign(std::move(key), static_cast<int>(number));
        break;
      }
      case SqliteColumnType::kFloat:
        values_.insert_or_assign(std::move(key), static_cast<float>(select.ColumnDouble(1)));
        break;
      case SqliteColumnType::kText:
        values_.insert_or_assign(std::move(key), std::string(select.ColumnText(1)));
        break;
      default:
        engine::log::Warn("prefs", "{} holds a value that is not an int, float or text; ignored", key);
        break;
    }
  }
  if (step == SqliteStep::kError) {
    engine::log::Error("prefs", "reading {} stopped early: {}", file_.string(), select.ErrorMessage());
  }
}

const Prefs::Value* Prefs::Find(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

bool Prefs::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

int Prefs::GetInt(std::string_view key, int fallback) const {
  const Value* value = Find(key);
  const int* number = value != nullptr ? std::get_if<int>(value) : nullptr;
  return number != nullptr ? *number : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
  const Value* value = Find(key);
  const float* number = value != nullptr ? std::get_if<float>(value) : nullptr;
  return number != nullptr ? *number : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  const Value* value = Find(key);
  const std::string* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
  return text != nullptr ? *text : std::string(fallback);
}

void Prefs::SetInt(std::string_view key, int value) {
  Store(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
  Store(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

void Prefs::WriteFailed(std::string_view what) {
  engine::log::Error("prefs", "could not {}: {}; later changes stay in memory", what, db_.ErrorMessage());
  state_ = SaveState::kStopped;
  if (onStateChanged_) onStateChanged_(state_);
}

void Prefs::Store(std::string_view key, Value value) {
  // The memory copy changes even when the file write fails, so this run stays consistent with itself.
  if (CanSave(state_) && (!upsertStatement_.BindText(1, key) || !BindValue(upsertStatement_, 2, value) ||
                          !upsertStatement_.Run())) {
    upsertStatement_.Reset();
    WriteFailed("save " + std::string(key));
  }
  const auto found = values_.find(key);
  if (found != values_.end()) {
    found->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void Prefs::DeleteKey(std::string_view key) {
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
  if (!CanSave(state_)) return;
  if (!deleteKeyStatement_.BindText(1, key) || !deleteKeyStatement_.Run()) {
    deleteKeyStatement_.Reset();
    WriteFailed("delete " + std::string(key));
  }
}

void Prefs::DeleteAll() {
  values_.clear();
  if (CanSave(state_) && !deleteAllStatement_.Run()) WriteFailed("clear the store");
}

}  // namespace engine
