/*
 * Checks that the preference store keeps typed values across reopening, and what it does when its
 * file is unusable. Most tests write through one Prefs in an inner scope, let it close, and read
 * through a second one, so the values must have come from disk. The spoilt-file suite damages or
 * replaces the file first, then expects it to be moved aside intact and a new store begun.
 * Captured log lines and the reported SaveState show whether the player could be told.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_db.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

using dm::test::CapturedLog;
using dm::test::TempFolder;

std::vector<std::filesystem::path> CorruptCopies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    // The "-wal" companion of a moved database is left out, so one set-aside store counts as one
    // copy even when it brought its log along.
    if (name.starts_with(file.filename().string() + ".corrupt-") && !name.ends_with("-wal")) {
      copies.push_back(entry.path());
    }
  }
  return copies;
}

std::string ReadBytes(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as they are, which the comparison of a spoilt file with its copy
  // relies on.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(Prefs, ValuesOfEveryKindSurviveReopening) {
  const TempFolder folder;
  const auto file = folder / "store.db";
  // The quote would end an SQL literal and the rest would drop the table if keys or values were
  // pasted into the statement. It serves as both key and value below.
  const std::string injection = "x'); DROP TABLE prefs; --";
  {
    Prefs prefs(file);
    prefs.SetInt("zero", 0);
    prefs.SetInt("min", INT_MIN);
    prefs.SetInt("max", INT_MAX);
    prefs.SetFloat("half", 0.5f);
    prefs.SetFloat("third", 1.0f / 3.0f);
    prefs.SetFloat("tiny", -1.0e-30f);
    prefs.SetString("empty", "");
    prefs.SetString("words", "caf\xc3\xa9 \xf0\x9f\xa5\xa4 \"quoted\"");
    prefs.SetString(injection, injection);
    prefs.SetInt("overwritten", 1);
    prefs.SetInt("overwritten", 2);
  }
  const Prefs reopened(file);
  // The fallback of 7 differs from the stored 0, so a lost key cannot pass for a zero.
  EXPECT_EQ(reopened.GetInt("zero", 7), 0);
  EXPECT_EQ(reopened.GetInt("min"), INT_MIN);
  EXPECT_EQ(reopened.GetInt("max"), INT_MAX);
  EXPECT_EQ(reopened.GetFloat("half"), 0.5f);
  EXPECT_EQ(reopened.GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(reopened.GetFloat("tiny"), -1.0e-30f);
  // A stored empty string is still a present key and must not give way to the fallback.
  EXPECT_TRUE(reopened.HasKey("empty"));
  EXPECT_EQ(reopened.GetString("empty", "fallback"), "");
  EXPECT_EQ(reopened.GetString("words"), "caf\xc3\xa9 \xf0\x9f\xa5\xa4 \"quoted\"");
  EXPECT_EQ(reopened.GetString(injection), injection);
  EXPECT_EQ(reopened.GetInt("overwritten"), 2);
  EXPECT_EQ(reopened.File(), file);
}

TEST(Prefs, AbsentKeysAndOtherKindsGiveTheFallback) {
  const TempFolder folder;
  Prefs prefs(folder / "store.db");
  prefs.SetInt("number", 5);
  prefs.SetFloat("ratio", 2.5f);
  prefs.SetString("name", "cup");

  EXPECT_FALSE(prefs.HasKey("missing"));
  EXPECT_EQ(prefs.GetInt("missing", -3), -3);
  EXPECT_EQ(prefs.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(prefs.GetString("missing", "none"), "none");

  // The keys exist but hold another kind, and no conversion takes place: the integer 5 is not read
  // as 5.0 or "5".
  EXPECT_EQ(prefs.GetFloat("number", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("number", "no"), "no");
  EXPECT_EQ(prefs.GetInt("ratio", -1), -1);
  EXPECT_EQ(prefs.GetInt("name", -1), -1);
  EXPECT_EQ(prefs.GetFloat("name", -1.0f), -1.0f);
}

TEST(Prefs, SettingAnotherKindReplacesTheKeyAlsoOnDisk) {
  const TempFolder folder;
  const auto file = folder / "store.db";
  {
    Prefs prefs(file);
    prefs.SetInt("value", 3);
    // The text looks like the old number on purpose: an integer read must now give -1, not 3
    // parsed from the text or left over from before.
    prefs.SetString("value", "3");
    EXPECT_EQ(prefs.GetInt("value", -1), -1);
    EXPECT_EQ(prefs.GetString("value"), "3");
  }
  const Prefs reopened(file);
  EXPECT_EQ(reopened.GetInt("value", -1), -1);
  EXPECT_EQ(reopened.GetString("value"), "3");
}

TEST(Prefs, DeletionsAreCommitted) {
  const TempFolder folder;
  const auto file = folder / "store.db";
  {
    Prefs prefs(file);
    prefs.SetInt("keep", 1);
    prefs.SetInt("drop", 2);
    prefs.DeleteKey("drop");
    // Deleting a key that was never set is allowed and changes nothing.
    prefs.DeleteKey("never-set");
    EXPECT_FALSE(prefs.HasKey("drop"));
  }
  {
    Prefs prefs(file);
    EXPECT_TRUE(prefs.HasKey("keep"));
    EXPECT_FALSE(prefs.HasKey("drop"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("keep"));
    // Written after DeleteAll in the same session, to show that the store remains usable once
    // emptied.
    prefs.SetInt("after", 9);
  }
  const Prefs reopened(file);
  EXPECT_FALSE(reopened.HasKey("keep"));
  EXPECT_EQ(reopened.GetInt("after"), 9);
}

TEST(Prefs, CreatesMissingParentFolders) {
  const TempFolder folder;
  const auto file = folder / "data" / "drinkmix" / "store.db";
  {
    Prefs prefs(file);
    prefs.SetInt("coin", 10);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Prefs(file).GetInt("coin"), 10);
}

TEST(Prefs, AnEmptyFileIsANewStoreNotACorruptOne) {
  const TempFolder folder;
  const auto file = folder / "store.db";
  // The file exists with zero bytes, which SQLite accepts as a new database.
  WriteBytes(file, "");
  const CapturedLog log;
  {
    Prefs prefs(file);
    prefs.SetInt("coin", 4);
  }
  EXPECT_TRUE(CorruptCopies(file).empty());
  EXPECT_EQ(log.Count("warning", "[prefs]"), 0u);
  EXPECT_EQ(Prefs(file).GetInt("coin"), 4);
}

// Writes one of the ways a store file can turn out not to be ours.
using SpoilFile = void (*)(const std::filesystem::path& file);

void WriteGarbage(const std::filesystem::path& file) {
  std::string bytes;
  // A fixed pattern, so runs are repeatable. Its first byte is 0, whereas an SQLite file begins
  // with the letter S, so it is refused as a database from the start.
  for (int i = 0; i < 9000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
  WriteBytes(file, bytes);
}

void WriteForeignDatabase(const std::filesystem::path& file) {
  // A healthy database with a table of the same name, so merely opening it raises no error. The 99
  // under "coin" would surface in the test if the file were taken for a store.
  SqliteDb db = SqliteDb::Open(file);
  ASSERT_TRUE(
      db.Execute("CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('coin', 99);"));
}

// Our application id but another table layout: the schema's IF NOT EXISTS leaves it alone, so it was read
// and never written again.
void WriteOurIdOtherLayout(const std::filesystem::path& file) {
  SqliteDb db = SqliteDb::Open(file);
  ASSERT_TRUE(
      db.Execute("PRAGMA application_id = 1145917510; CREATE TABLE prefs(key TEXT, value BLOB);"
                 "INSERT INTO prefs VALUES('coin', 99);"));
}

void WriteStoreWithFrames(const std::filesystem::path& file) {
  Prefs prefs(file);
  // 400 values of 120 bytes make at least 48,000 bytes, enough pages for the truncation and page
  // damage below to hit real content.
  for (int i = 0; i < 400; ++i) prefs.SetString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
  prefs.SetInt("coin", 99);
}

void WriteTruncatedHeader(const std::filesystem::path& file) {
  WriteStoreWithFrames(file);
  // An SQLite header takes 100 bytes, so 50 cuts it in the middle.
  std::filesystem::resize_file(file, 50);
}

void WriteTruncatedBody(const std::filesystem::path& file) {
  WriteStoreWithFrames(file);
  // The header survives but half of the pages it accounts for are gone.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// Cell pointers of a leaf page overwritten: the rows still read, only an integrity check sees the damage.
void WriteDamagedPage(const std::filesystem::path& file) {
  WriteStoreWithFrames(file);
  // Opening for both reading and writing keeps the existing contents; output mode alone would
  // truncate the file.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  // Skips eight pages of 4096 bytes and the 8-byte header of a leaf page, landing at offset 32776
  // where its cell pointers start. The 64 bytes written cover 32 two-byte pointers.
  out.seekp(4096 * 8 + 8);
  const std::string damage(64, '\xff');
  out.write(damage.data(), static_cast<std::streamsize>(damage.size()));
}

struct SpoiltCase {
  const char* name;
  SpoilFile spoil;
  // Lets googletest show the case by name instead of dumping the struct's bytes.
  friend void PrintTo(const SpoiltCase& spoiltCase, std::ostream* out) { *out << spoiltCase.name; }
};

class PrefsOnSpoiltFile : public testing::TestWithParam<SpoiltCase> {};

TEST_P(PrefsOnSpoiltFile, MovesItAsideAndServesDefaults) {
  const TempFolder folder;
  const auto file = folder / "store.db";
  GetParam().spoil(file);
  // A failed ASSERT inside a spoiler only returns from that function, so the test has to stop here
  // itself.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::string spoiltBytes = ReadBytes(file);

  // Created after the spoiling, so only messages from opening the spoilt store are counted.
  const CapturedLog log;
  {
    Prefs prefs(file);
    EXPECT_EQ(prefs.State(), SaveState::kStartedOver);
    EXPECT_FALSE(prefs.HasKey("coin"));
    EXPECT_EQ(prefs.GetInt("coin", 5), 5);
    prefs.SetInt("coin", 12);
    // A successful write does not turn the state back to kSaving; it keeps telling that this
    // session began with a lost store.
    EXPECT_EQ(prefs.State(), SaveState::kStartedOver);
  }
  EXPECT_EQ(log.Count("warning", "[prefs]"), 1u) << testing::PrintToString(log.Lines());
  EXPECT_EQ(log.Count("warning", "moved it to"), 1u);
  const auto copies = CorruptCopies(file);
  ASSERT_EQ(copies.size(), 1u);
  // The old file is preserved byte for byte, so its contents could still be recovered by hand.
  EXPECT_EQ(ReadBytes(copies[0]), spoiltBytes);

  // The next session finds an ordinary store, with no second move and no lingering kStartedOver.
  const Prefs fresh(file);
  EXPECT_EQ(fresh.State(), SaveState::kSaving);
  EXPECT_EQ(fresh.GetInt("coin"), 12);
  EXPECT_EQ(CorruptCopies(file).size(), 1u);
}

// The last argument names each test after its case, so the names must be unique and limited to
// characters googletest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Files, PrefsOnSpoiltFile,
                         testing::Values(SpoiltCase{"Garbage", WriteGarbage},
                                         SpoiltCase{"ForeignDatabase", WriteForeignDatabase},
                                         SpoiltCase{"OurIdOtherLayout", WriteOurIdOtherLayout},
                                         SpoiltCase{"TruncatedHeader", WriteTruncatedHeader},
                                         SpoiltCase{"TruncatedBody", WriteTruncatedBody},
                                         SpoiltCase{"DamagedPage", WriteDamagedPage}),
                         [](const testing::TestParamInfo<SpoiltCase>& param) { return param.param.name; });

TEST(Prefs, AnUnopenablePathKeepsValuesInMemoryAndLeavesThePathAlone) {
  const TempFolder folder;
  const auto file = folder / "store.db";
  // A folder at the store's path cannot be opened as a database, and its child lets the test see
  // that the path was neither moved nor emptied.
  std::filesystem::create_directories(file / "not-a-file");
  const CapturedLog log;

  Prefs prefs(file);
  EXPECT_EQ(prefs.State(), SaveState::kMemoryOnly);
  prefs.SetInt("coin", 3);
  prefs.SetString("name", "cup");
  EXPECT_EQ(prefs.GetInt("coin"), 3);
  EXPECT_EQ(prefs.GetString("name"), "cup");
  prefs.DeleteKey("name");
  EXPECT_FALSE(prefs.HasKey("name"));

  EXPECT_GE(log.Count("error", "[prefs]"), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(file / "not-a-file"));
  EXPECT_TRUE(CorruptCopies(file).empty());
}

}  // namespace
}  // namespace engine
