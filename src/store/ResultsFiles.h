#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class StoreReport;

// ResultsFiles: the results files (SR/SU per JRA meeting, SL/UL per local track and year, SF/UF per
// overseas year; layouts in docs/store-format.md) and the run lists of the horse index.
//
// Holds no state of its own: `dataDir` is the folder that holds "Data" (ProgramContext::DataDir)
// and `report`, when given, receives every record the writers refuse.
//
// Writers take the whole incoming record (bytes with CR LF) and the file name WITHOUT ".dat"
// (see StoreFileName). Each loads the file (waiting, bounded, while another process holds it),
// files the record and rewrites the file atomically; a record that changes nothing leaves the
// file untouched. They return false, report and change nothing when the record is refused (too
// short, bad date or numbers, or a file name outside the store). A missing year folder makes the
// write throw KvError("Cannot create" + path): the caller creates folders first. For an import
// use StoreBatch, which has the same operations and writes each file once.
class ResultsFiles {
 public:
  explicit ResultsFiles(std::filesystem::path dataDir, StoreReport* report = nullptr);

  bool WriteResultRace(std::string_view record, const std::filesystem::path& fileName);
  bool WriteResultRunner(std::string_view record, const std::filesystem::path& fileName);
  bool WriteOtherRace(std::string_view record, const std::filesystem::path& fileName);
  bool WriteOtherRunner(std::string_view record, const std::filesystem::path& fileName);

  // Run codes of the horse index: 12 upper-case hexadecimal digits naming date, course, meeting,
  // day, race and horse number of a run ("SE" record). "" when the record's fields do not fit a
  // run code (see docs/store-format.md); `whyNot` then says why.
  static std::string MakeRunCode(std::string_view record, std::string* whyNot = nullptr);
  // A run code back to its RunKey (yyyymmdd, course, meeting, day, race, horse number); "" for an
  // empty or malformed code.
  static std::string DecodeRunCode(std::string_view runCode);
  // The run codes of a horse (registration number, 10 digits), oldest first, into `runs`; returns
  // their number. When the horse's year part has no index file the list is left untouched and 0
  // returned; a horse without index entry gives an empty list. Throws KvError when the horse's
  // chain in the index file is broken (a loop, a block past the file end, a foreign block).
  int HorseRuns(std::string_view registrationNumber, std::vector<std::string>& runs) const;

  // Readers. Lines are returned as stored (no CR LF); LineToRecord turns one back into a record.
  // A missing file, a line beyond the file's end and an empty line all mean "not stored" ("").
  // The race of day `day`, race `race` in an SR file (name without ".dat").
  std::string ReadResultRace(const std::filesystem::path& fileName, int day, int race) const;
  // The 18 runner slots (horse numbers 1-18) of a race in an SU file; empty strings for free ones.
  std::array<std::string, 18> ReadResultRunners(const std::filesystem::path& fileName, int day,
                                                int race) const;
  // The first line of a race or runner file whose RaceKey (races) or RunKey (runners) is `key`.
  std::string FindRaceByKey(const std::filesystem::path& fileName, std::string_view raceKey) const;
  std::string FindRunnerByKey(const std::filesystem::path& fileName, std::string_view runKey) const;
  // The runner line and the race line of a run named by its RunKey, wherever it is stored: JRA
  // courses 01-10 in the meeting's SU (by RunKey) and SR (by slot) files, other numeric courses in
  // the local files, letter courses in the overseas files. "" when not stored or when the key's
  // fields cannot name a store file.
  std::string RunnerOfRun(std::string_view runKey) const;
  std::string RaceOfRun(std::string_view runKey) const;

 private:
  std::filesystem::path m_dataDir;
  StoreReport* m_report;
};

}  // namespace kv
