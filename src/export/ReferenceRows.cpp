/*
 * Builds the rows that belong to no single meeting day, from the loaded lists, the jockey file and
 * the horse index. HorseNames gathers horses step by step while the days are exported;
 * AddReferenceTables then reads it once, so noting must be over by that time. Malformed entries
 * are passed over without an error, and they are checked before Begin so that none leaves a
 * half-filled row.
 */
#include "export/ReferenceRows.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "export/StoreRows.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;

// Later rows overwrite the name, so rows must be noted in export order for the newest to win. The
// lookup takes a string_view, and a string for the key is built only for a horse not met before.
void HorseNames::Note(const ExportRows& rows) {
  for (size_t i = 0; i < rows.Horses(); ++i) {
    const std::string_view id = rows.HorseIdOf(i);
    auto found = m_names.find(id);
    if (found == m_names.end()) found = m_names.emplace(std::string(id), std::string()).first;
    found->second.assign(rows.HorseNameOf(i));
  }
}

// The pointers lead into m_names and stay valid only while this object lives; sorting them avoids
// copying the texts.
std::vector<std::pair<const std::string*, const std::string*>> HorseNames::InRegistrationOrder()
    const {
  std::vector<std::pair<const std::string*, const std::string*>> horses;
  horses.reserve(m_names.size());
  for (const auto& [id, name] : m_names) horses.emplace_back(&id, &name);
  std::sort(horses.begin(), horses.end(),
            [](const auto& a, const auto& b) { return *a.first < *b.first; });
  return horses;
}

namespace {

void AddCourseKeyed(const NameValueList& list, size_t table, bool standard, ExportRows& rows) {
  for (const std::string& entry : list.Lines()) {
    const std::string_view key = NameValueList::NameOf(entry);
    const std::string_view value = NameValueList::ValueOf(entry);
    // Key positions in AddNumber count from 1, those of substr from 0. Key "05120010" splits into
    // "05", 1200 and 10.
    if (key.size() != 8 || !AllDigits(key)) continue;
    rows.Begin(table);
    rows.Text(key);
    rows.Text(key.substr(0, 2));
    AddNumber(rows, key, 3, 4);
    AddNumber(rows, key, 7, 2);
    // A standard entry holds two three-digit numbers, so "345118" gives 345 and 118; otherwise the
    // value is a single time.
    if (standard) {
      AddNumber(rows, value, 1, 3);
      AddNumber(rows, value, 4, 3);
    } else {
      AddTimeTenths(rows, value);
    }
  }
}

void AddTrackVariants(const NameValueList& list, ExportRows& rows) {
  for (const std::string& entry : list.Lines()) {
    const std::string_view digits = NameValueList::ValueOf(entry);
    if (digits.size() != 16) continue;
    // Course, kai and nichi take one hexadecimal character each, after a four-digit number. A
    // value starting "2024512" gives the key "2024512", then 2024, 5, 1 and 2. The eighth
    // character goes into no column.
    const std::optional<long> course = HexValue(digits.substr(4, 1));
    const std::optional<long> kai = HexValue(digits.substr(5, 1));
    const std::optional<long> nichi = HexValue(digits.substr(6, 1));
    if (!course || !kai || !nichi) continue;
    rows.Begin(TableIndexes().TrackVariants);
    rows.Text(digits.substr(0, 7));
    AddNumber(rows, digits, 1, 4);
    rows.Integer(*course);
    rows.Integer(*kai);
    rows.Integer(*nichi);
    AddNumber(rows, digits, 9, 4);
    AddNumber(rows, digits, 13, 4);
  }
}

// Registration numbers in order keep the horses of one index pair (birth year) together, so each
// pair is opened once.
void AddHorses(const fs::path& dataDir, const HorseNames& names, ExportRows& rows) {
  std::unique_ptr<HorseIndexPair> pair;
  fs::path pairName;
  for (const auto& [horseId, name] : names.InRegistrationOrder()) {
    const std::optional<fs::path> wanted = HorseIndexName(dataDir, *horseId);
    if (!wanted) continue;
    if (!pair || *wanted != pairName) {
      pairName = *wanted;
      pair = std::make_unique<HorseIndexPair>(pairName);
    }
    // The index is looked up by the number without its first four characters. A horse whose pair
    // has no data file still gets a row, with 0 runs.
    const size_t runs = pair->HasDataFile() ? pair->Runs(horseId->substr(4)).size() : 0;
    rows.Begin(TableIndexes().Horses);
    rows.Text(*horseId);
    rows.Text(*name);
    rows.Integer(static_cast<int64_t>(runs));
  }
}

}  // namespace

void AddReferenceTables(const ProgramContext& program, const HorseNames& names, ExportRows& rows) {
  AddCourseKeyed(program.RecordTimeList, TableIndexes().RecordTimes, false, rows);
  AddCourseKeyed(program.FurlongStdList, TableIndexes().StandardTimes, true, rows);
  AddTrackVariants(program.TrackVariantList, rows);
  for (const std::string& line : ReadStoreLines(JockeyFile(program.DataDir))) {
    // Five characters, "=", then four fields of six: the last starts at position 25 and ends at
    // 30, hence the minimum length.
    if (line.size() < 30 || line[5] != '=') continue;
    rows.Begin(TableIndexes().Jockeys);
    rows.Text(std::string_view(line).substr(0, 5));
    for (size_t pos : {7, 13, 19, 25}) AddNumber(rows, line, pos, 6);
  }
  AddHorses(program.DataDir, names, rows);
}

}  // namespace kv
