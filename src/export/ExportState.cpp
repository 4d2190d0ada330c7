/*
 * Decides whether an export can be skipped. ExportInputs condenses what the export would read into
 * one fingerprint, SaveExportState stores it with the file's change counter in export_state, and
 * ExportIsCurrent compares both on a later run. The counter is read from the file itself, not
 * through the connection. SaveExportState belongs inside the export's last transaction, so that
 * the state is committed together with the rows it describes.
 */
#include "export/ExportState.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <system_error>

#include "export/SqliteDb.h"
#include "figures/InputFingerprint.h"
#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStateTable =
    "CREATE TABLE IF NOT EXISTS export_state (name TEXT PRIMARY KEY, value TEXT NOT NULL) "
    "WITHOUT ROWID";

// The file change counter of an SQLite database file: four bytes big-endian at offset 24.
std::optional<uint32_t> ChangeCounter(const fs::path& file) {
  // Bytes 0 to 27 are read in one go, so a missing file or one shorter than 28 bytes gives
  // nullopt. Bytes 00 00 01 02 at offsets 24 to 27 give 258.
  std::ifstream in(file, std::ios::binary);
  char bytes[28];
  if (!in.read(bytes, sizeof bytes)) return std::nullopt;
  uint32_t counter = 0;
  for (int i = 24; i < 28; ++i) counter = (counter << 8) | static_cast<unsigned char>(bytes[i]);
  return counter;
}

bool HasTable(SqliteDb& db, const char* name) {
  SqliteStatement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  find.Bind(1, std::string_view(name));
  return find.Step();
}

std::string Stored(SqliteDb& db, const char* name) {
  SqliteStatement read(db, "SELECT value FROM export_state WHERE name = ?");
  read.Bind(1, std::string_view(name));
  // A name that was never stored reads as an empty string, the same as one stored empty.
  return read.Step() ? read.ColumnText(0) : std::string();
}

void Store(SqliteDb& db, const char* name, const std::string& value) {
  SqliteStatement write(db, "INSERT OR REPLACE INTO export_state (name, value) VALUES (?, ?)");
  write.Bind(1, std::string_view(name));
  write.Bind(2, std::string_view(value));
  write.Step();
}

}  // namespace

std::string ExportInputs(const ProgramContext& context,
                         const std::vector<std::pair<int, std::vector<std::string>>>& years) {
  PieceHash hash;
  // Part of every fingerprint: changing this text makes the stored ones stop matching, so the next
  // export runs in full.
  hash.Add("export 2");
  const fs::path root = StoreRoot(context.DataDir);
  // Every year folder of the results, local, overseas (past runs of any earlier year count) and
  // horse index files, and the entries and odds folders of the years exported.
  std::error_code error;
  for (const char* kind : {"S_DATA", "T_DATA", "F_DATA", "U_DATA"}) {
    std::vector<fs::path> folders;
    for (fs::directory_iterator it(root / kind, error), end; !error && it != end;
         it.increment(error)) {
      folders.push_back(it->path());
    }
    // Directory iteration has no fixed order; unsorted, the same folders could hash differently
    // from one run to the next.
    std::sort(folders.begin(), folders.end());
    hash.Add(kind);
    for (const fs::path& folder : folders) AddFolderListing(hash, folder);
  }
  for (const auto& [year, days] : years) {
    hash.Add(static_cast<uint64_t>(year));
    for (const std::string& day : days) hash.Add(day);
    for (const char* folder : {"R_DATA", "O_DATA"}) {
      AddFolderListing(hash, root / folder / std::to_string(year));
    }
  }
  for (const fs::path& file : {JockeyFile(context.DataDir), root / "position.dat"}) {
    hash.Add(file.filename().string());
    const uintmax_t size = fs::file_size(file, error);
    // A file whose size or time cannot be read counts as 0 instead of failing the export.
    hash.Add(static_cast<uint64_t>(error ? 0 : size));
    const auto time = fs::last_write_time(file, error);
    hash.Add(static_cast<uint64_t>(error ? 0 : time.time_since_epoch().count()));
  }
  for (const NameValueList* list :
       {&context.RecordTimeList, &context.FurlongStdList, &context.TrackVariantList}) {
    for (const std::string& line : list->Lines()) hash.Add(line);
    // Marks where each list ends. Without it, a line moving from the end of one list to the start
    // of the next would leave the sequence of pieces unchanged.
    hash.Add("|");
  }
  return hash.Hex();
}

bool ExportIsCurrent(SqliteDb& db, const fs::path& file, const std::string& inputs,
                     int schemaVersion) {
  // Both tables must be known to exist first: preparing a SELECT on a missing table throws, where
  // an empty database should just count as not current.
  if (!HasTable(db, "schema_version") || !HasTable(db, "export_state")) return false;
  SqliteStatement version(db, "SELECT version FROM schema_version");
  if (!version.Step() || version.ColumnInt(0) != schemaVersion) return false;
  const std::optional<uint32_t> counter = ChangeCounter(file);
  return counter && Stored(db, "inputs") == inputs &&
         Stored(db, "change counter") == std::to_string(*counter);
}

void SaveExportState(SqliteDb& db, const fs::path& file, const std::string& inputs) {
  db.Execute(kStateTable);
  Store(db, "inputs", inputs);
  // SQLite moves the counter on by one when it commits a write transaction (rollback journal).
  const std::optional<uint32_t> counter = ChangeCounter(file);
  // With no readable counter an empty text is stored. It equals no decimal number, so the next
  // ExportIsCurrent is false and the export runs again.
  Store(db, "change counter", counter ? std::to_string(*counter + 1) : "");
}

}  // namespace kv
