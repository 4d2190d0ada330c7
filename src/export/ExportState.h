#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/ProgramContext.h"

namespace kv {

class SqliteDb;

// What a database holds of the export that wrote it, in its table export_state: the fingerprint of
// every input of that export, and the database file's change counter (header offset 24, which
// SQLite moves on at every write) as that export left it. An export whose inputs have the same
// fingerprint, into a database no one has written since, would write nothing: it is skipped whole.

// The fingerprint (16 hexadecimal digits) of what an export of `years` (each with its meeting-day
// lines) writes: the names, sizes and modification times of every results, local and overseas
// file (the runners' past runs), of the entries and odds files of those years, of the horse
// index, the jockeys and the position data, the meeting-day lines and the record, standard and
// track variant lists. `context`: DataDir, the record and standard times and the track variants
// as loaded (the position index is not needed).
std::string ExportInputs(const ProgramContext& context,
                         const std::vector<std::pair<int, std::vector<std::string>>>& years);

// True when the database `file` (open as `db`) was written by this schema version, holds `inputs`
// as the fingerprint of its last export and has not been written since. Writes nothing.
bool ExportIsCurrent(SqliteDb& db, const std::filesystem::path& file, const std::string& inputs,
                     int schemaVersion);
// Records `inputs` and the change counter the file will have once the open transaction, the
// export's last, is committed.
void SaveExportState(SqliteDb& db, const std::filesystem::path& file, const std::string& inputs);

}  // namespace kv
