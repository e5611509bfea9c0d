/*
 * Exercises the thin SQLite layer: opening a connection, preparing and rerunning statements,
 * reading typed columns and reporting failures. Statements come from an open SqliteDb and are
 * bound, run or stepped; errors come back as false, kError or an empty optional, with the reason
 * available from Failure and ErrorMessage. Each test uses a database in its own temporary folder,
 * and the lock test opens two connections to one file.
 */
#include "engine/prefs/sqlite_db.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "support/temp_folder.h"

namespace engine {
namespace {

// Both types can only be moved, so a handle never has two owners that would each release it.
static_assert(!std::is_copy_constructible_v<SqliteDb> && std::is_nothrow_move_constructible_v<SqliteDb>);
static_assert(!std::is_copy_constructible_v<SqliteStatement> &&
              std::is_nothrow_move_constructible_v<SqliteStatement>);

TEST(SqliteDb, PreparedStatementsRunAgainWithFreshBindings) {
  const dm::test::TempFolder folder;
  SqliteDb db = SqliteDb::Open(folder / "test.db");
  ASSERT_TRUE(db.IsOpen());
  EXPECT_FALSE(db.IsReadOnly());
  // In a STRICT table an ANY column stores values without converting them, so the column types
  // read back below are those that were bound.
  ASSERT_TRUE(db.Execute("CREATE TABLE rows(name TEXT, amount ANY) STRICT;"));

  SqliteStatement insert = db.Prepare("INSERT INTO rows VALUES(?1, ?2)");
  ASSERT_TRUE(insert.IsValid());
  // Minus 2 to the power 40 does not fit in 32 bits, which would expose a narrowing on the way in
  // or out.
  ASSERT_TRUE(insert.BindText(1, "int") && insert.BindInt64(2, -(std::int64_t{1} << 40)));
  ASSERT_TRUE(insert.Run());
  // Binding again straight after Run works without a separate reset, since Run leaves the
  // statement ready for its next use.
  ASSERT_TRUE(insert.BindText(1, "double") && insert.BindDouble(2, 0.25));
  ASSERT_TRUE(insert.Run());
  ASSERT_TRUE(insert.BindText(1, "unbound"));  // the previous amount must not linger
  ASSERT_TRUE(insert.Run());

  SqliteStatement select = db.Prepare("SELECT name, amount FROM rows ORDER BY rowid");
  ASSERT_EQ(select.Step(), SqliteStep::kRow);
  EXPECT_EQ(select.ColumnText(0), "int");
  EXPECT_EQ(select.ColumnType(1), SqliteColumnType::kInteger);
  EXPECT_EQ(select.ColumnInt64(1), -(std::int64_t{1} << 40));
  ASSERT_EQ(select.Step(), SqliteStep::kRow);
  EXPECT_EQ(select.ColumnType(1), SqliteColumnType::kFloat);
  EXPECT_EQ(select.ColumnDouble(1), 0.25);
  ASSERT_EQ(select.Step(), SqliteStep::kRow);
  EXPECT_EQ(select.ColumnType(1), SqliteColumnType::kNull);
  EXPECT_EQ(select.Step(), SqliteStep::kDone);

  EXPECT_EQ(db.QueryInt64("SELECT count(*) FROM rows"), 3);
  // 0.25 is exact in binary, so comparing for equality finds the row.
  EXPECT_EQ(db.QueryText("SELECT name FROM rows WHERE amount = 0.25"), "double");
  // A query without rows gives an empty optional, distinct from a stored 0.
  EXPECT_EQ(db.QueryInt64("SELECT 1 WHERE 0"), std::nullopt);
}

TEST(SqliteDb, FailuresAreReportedNotThrown) {
  const dm::test::TempFolder folder;
  SqliteDb db = SqliteDb::Open(folder / "test.db");
  ASSERT_TRUE(db.IsOpen());

  SqliteStatement broken = db.Prepare("SELEC nothing");
  EXPECT_FALSE(broken.IsValid());
  EXPECT_EQ(db.Failure(), SqliteFailure::kOther);
  EXPECT_NE(db.ErrorMessage().find("syntax error"), std::string::npos);
  // Calls on a statement that failed to prepare are permitted and simply report failure.
  EXPECT_FALSE(broken.BindInt64(1, 1));
  EXPECT_EQ(broken.Step(), SqliteStep::kError);
  EXPECT_FALSE(broken.Run());
  EXPECT_FALSE(db.Execute("INSERT INTO missing VALUES(1)"));
  // A failing query gives the same empty optional as one without rows; only the connection's
  // failure tells them apart.
  EXPECT_EQ(db.QueryInt64("SELECT * FROM missing"), std::nullopt);

  ASSERT_TRUE(
      db.Execute("CREATE TABLE unique_names(name TEXT UNIQUE); INSERT INTO unique_names VALUES('a');"));
  SqliteStatement duplicate = db.Prepare("INSERT INTO unique_names VALUES(?1)");
  ASSERT_TRUE(duplicate.BindText(1, "a"));
  EXPECT_FALSE(duplicate.Run());
  EXPECT_NE(duplicate.ErrorMessage().find("UNIQUE"), std::string::npos);
  // The rejected insert must not leave the statement stuck: it takes a new binding and succeeds.
  ASSERT_TRUE(duplicate.BindText(1, "b"));
  EXPECT_TRUE(duplicate.Run());
}

TEST(SqliteDb, OpenReportsWhyAFileCannotBeUsed) {
  const dm::test::TempFolder folder;
  std::filesystem::create_directory(folder / "folder.db");
  const SqliteDb onFolder = SqliteDb::Open(folder / "folder.db");
  EXPECT_FALSE(onFolder.IsOpen());
  EXPECT_EQ(onFolder.Failure(), SqliteFailure::kCannotOpen);
  EXPECT_FALSE(onFolder.ErrorMessage().empty());

  SqliteDb moved = SqliteDb::Open(folder / "test.db");
  const SqliteDb target = std::move(moved);
  EXPECT_TRUE(target.IsOpen());
  EXPECT_FALSE(moved.IsOpen());  // NOLINT(bugprone-use-after-move): a moved-from connection is closed
}

TEST(SqliteDb, ALockHeldElsewhereIsReportedAsBusy) {
  const dm::test::TempFolder folder;
  SqliteDb holder = SqliteDb::Open(folder / "test.db");
  ASSERT_TRUE(holder.Execute("PRAGMA journal_mode = WAL; CREATE TABLE rows(x);"));
  SqliteDb other = SqliteDb::Open(folder / "test.db");
  // The transaction stays open after Execute returns, so the holder keeps the write lock while the
  // other connection tries to insert.
  ASSERT_TRUE(holder.Execute("BEGIN EXCLUSIVE; INSERT INTO rows VALUES(1);"));

  EXPECT_FALSE(other.Execute("INSERT INTO rows VALUES(2)"));
  EXPECT_EQ(other.Failure(), SqliteFailure::kBusy);
  ASSERT_TRUE(holder.Execute("COMMIT;"));
  // The same connection succeeds once the lock is released; being busy does not spoil it, and it
  // then sees both rows.
  EXPECT_TRUE(other.Execute("INSERT INTO rows VALUES(2)"));
  EXPECT_EQ(other.QueryInt64("SELECT count(*) FROM rows"), 2);
}

}  // namespace
}  // namespace engine
