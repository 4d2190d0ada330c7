// The database an export is pointed at: only an empty one or one of its own schema is written;
// another program's database, a file that is no database, or a database of another schema version
// is refused with its name and left byte for byte as it was. Every failure names the file, never
// the statement.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <ostream>
#include <string>

#include "base/Progress.h"
#include "export/SqliteDb.h"
#include "export/SqliteExport.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string ExportInto(const fs::path& dataDir, const fs::path& database) {
  SqliteExportOptions options;
  options.DataDir = dataDir;
  options.Database = database;
  NoProgress quiet;
  try {
    ExportToSqlite(options, quiet);
  } catch (const KvError& e) {
    return e.what();
  }
  return "";
}

std::string TextOf(SqliteDb& db, const std::string& sql) {
  SqliteStatement statement(db, sql);
  return statement.Step() ? statement.ColumnText(0) : "<no row>";
}

struct Target {
  const char* name;
  std::function<void(const fs::path& database)> make;
  const char* refusal;  // "" when the export takes it
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

const Target kTargets[] = {
    {"Missing", [](const fs::path&) {}, ""},
    {"EmptyFile", [](const fs::path& database) { WriteFileAtomically(database, ""); }, ""},
    {"AnotherProgramsDatabase",
     [](const fs::path& database) {
       SqliteDb db(database);
       db.Execute("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')");
     },
     "is not a database of Kelvane's export"},
    {"AnotherProgramsDatabaseInWalMode",
     [](const fs::path& database) {
       SqliteDb db(database);
       db.Execute("PRAGMA journal_mode = WAL; CREATE TABLE notes (body TEXT)");
     },
     "is not a database of Kelvane's export"},
    {"AViewAlone",
     [](const fs::path& database) {
       SqliteDb db(database);
       db.Execute("CREATE VIEW answer AS SELECT 42");
     },
     "is not a database of Kelvane's export"},
    {"NotADatabase",
     [](const fs::path& database) { WriteFileAtomically(database, std::string(4096, 'x')); },
     "file is not a database"},
    {"AnotherSchemaVersion",
     [](const fs::path& database) {
       SqliteDb db(database);
       db.Execute(
           "CREATE TABLE schema_version (version INTEGER); INSERT INTO schema_version VALUES (99)");
     },
     "was written by schema version 99"},
};

class ExportTarget : public ::testing::TestWithParam<Target> {};

TEST_P(ExportTarget, IsTakenOnlyWhenEmptyOrOurs) {
  TempDir dir;
  ASSERT_TRUE(MakeFolders(dir.path() / "Data"));
  const fs::path database = dir.path() / "their.db";
  GetParam().make(database);
  const std::optional<std::string> before = ReadFileBytes(database);
  const std::string error = ExportInto(dir.path(), database);
  if (*GetParam().refusal == '\0') {
    EXPECT_EQ(error, "");
    SqliteDb db(database);
    EXPECT_EQ(TextOf(db, "SELECT version FROM schema_version"), "1");
    EXPECT_EQ(TextOf(db, "PRAGMA journal_mode"), "delete");
    return;
  }
  EXPECT_NE(error.find(database.string()), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().refusal), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(database), before) << "the refused database changed";
}

INSTANTIATE_TEST_SUITE_P(Databases, ExportTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportTarget, AnotherProgramsWalDatabaseKeepsItsJournalMode) {
  TempDir dir;
  const fs::path database = dir.path() / "their.db";
  kTargets[3].make(database);
  EXPECT_NE(ExportInto(dir.path(), database), "");
  SqliteDb db(database);
  EXPECT_EQ(TextOf(db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(TextOf(db, "SELECT COUNT(*) FROM sqlite_master"), "1");
}

// A failing statement is named by the database's file: the statement itself (an upsert of the
// runner figures runs to 1,400 characters) is not what the user needs to read.
TEST(SqliteDb, FailuresNameTheFileNotTheStatement) {
  TempDir dir;
  const fs::path database = dir.path() / "kelvane.db";
  SqliteDb db(database);
  db.Execute("CREATE TABLE figures (value INTEGER CHECK (value > 0))");
  const std::string longSql =
      "INSERT INTO figures (value) VALUES (?) /* " + std::string(1400, 'f') + " */";
  SqliteStatement insert(db, longSql);
  insert.Bind(1, int64_t{0});
  try {
    insert.Step();
    FAIL() << "the check let 0 in";
  } catch (const KvError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Cannot write " + database.string() + " (", 0), 0u) << message;
    EXPECT_NE(message.find("CHECK constraint failed"), std::string::npos) << message;
    EXPECT_LT(message.size(), database.string().size() + 120) << message;
  }
  try {
    db.Execute("INSERT INTO figures (value) VALUES (0) /* " + std::string(1400, 'f') + " */");
    FAIL() << "the check let 0 in";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot write " + database.string() + " (", 0), 0u);
    EXPECT_EQ(std::string(e.what()).find("ffff"), std::string::npos) << e.what();
  }
}

// A full disk (here: the process may not grow a file past 64 KiB) is a failure to write the
// database, named as such.
TEST(SqliteDb, AFullDiskIsNamedWithTheFile) {
  TempDir dir;
  const fs::path database = dir.path() / "kelvane.db";
  SqliteDb db(database);
  db.Execute("CREATE TABLE blobs (bytes BLOB)");
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  try {
    db.Execute("INSERT INTO blobs VALUES (randomblob(1000000))");
  } catch (const KvError& e) {
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.rfind("Cannot write " + database.string() + " (", 0), 0u) << error;
  EXPECT_EQ(error.find("INSERT"), std::string::npos) << error;
}

}  // namespace
}  // namespace kv
