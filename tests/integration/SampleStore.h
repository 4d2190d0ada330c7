#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "base/SettingsStore.h"
#include "import/ImportController.h"
#include "meetings/MeetingLoad.h"
#include "sample/SampleGenerator.h"
#include "support/TempDir.h"

namespace kv::integration {

namespace fs = std::filesystem;

// The store a whole test program works on, made once per program the way a new user gets one:
// a generated sample (twenty race weekends from January 2024), imported as a full setup through
// the import controller and the folder-backed JV-Link, its Position.dat registered as the
// replacement position data, and then — as the position download does after taking new
// positions — the position index reloaded and the track variants built with it.
class SampleStore {
 public:
  static constexpr int kFirstYear = 2024;
  static constexpr int kWeeks = 20;

  SampleStore();
  // A sample of `years` years from `firstYear`, stopped after `weeks` race weekends (0: all).
  SampleStore(int firstYear, int years, int weeks);

  // Empty when the store was made; otherwise what went wrong (every test then fails with it).
  const std::string& Problem() const { return m_problem; }
  const SampleSummary& Summary() const { return m_summary; }
  fs::path SampleDir() const { return m_dir.path() / "sample"; }
  fs::path Source() const { return SampleDir() / "source"; }
  // The folder holding Data/ (ProgramContext::DataDir).
  fs::path DataDir() const { return m_dir.path() / "home"; }
  // How the first import ended.
  const ImportOutcome& FirstImport() const { return m_firstImport; }
  // Copies Data/ into `home` (made when missing), for a test that changes its store: the shared
  // store stays as it is.
  void CopyStoreTo(const fs::path& home) const {
    fs::create_directories(home);
    fs::copy(DataDir() / "Data", home / "Data", fs::copy_options::recursive);
  }

 private:
  void Make(int firstYear, int years, int weeks);

  TempDir m_dir;
  std::string m_problem;
  SampleSummary m_summary;
  ImportOutcome m_firstImport;
};

// The program's one store, made on first use.
const SampleStore& SharedSampleStore();

// What an import through the controller showed besides its outcome.
struct ImportRun {
  ImportOutcome outcome;
  std::vector<std::string> log;     // AddLog messages
  std::vector<std::string> errors;  // ShowError messages
};

// A full-setup import of every delivered file of `source` into the store of `context`, run as
// the dialog runs it: open, the 10 ms download poll until the timer stops, then the read.
ImportRun ImportSource(ProgramContext& context, SettingsStore& settings, const fs::path& source);

// A program start over `dataDir`: the folder trees (UserDir at `userDir`, so CSV exists) and the
// start-up loads of the program-wide lists. Returns the messages of failed loads.
std::vector<std::string> StartProgram(ProgramContext& context, const fs::path& dataDir,
                                      const fs::path& userDir);

// The meeting-day lines of `year` as the meeting selection asks for them (ascending).
std::vector<std::string> MeetingDays(const fs::path& dataDir, int year);

// Chooses the day `date` ("yyyymmdd") as the meeting selection does — Line, ListLength and
// ListPos from the year's newest-first list — parses it and loads its races and runners into
// context.CurrentMeetingDay. Line stays empty when the day is not listed.
MeetingLoadResult OpenMeetingDay(ProgramContext& context, const std::string& date);

// The delivered records of the sample of one record type ("SE", "RA", "HR") and data kind ('7'
// final results, '2' drawn entries), grouped by race key (positions 12-27), files in name order.
std::map<std::string, std::vector<std::string>> SourceRecords(const SampleStore& sample,
                                                              const std::string& type, char kind);

// Every regular file under `root` with its bytes, by generic path relative to root.
std::map<std::string, std::string> Snapshot(const fs::path& root);

// Bytes at a 1-based position; shorter (or empty) past the end of `text`.
std::string Cut(const std::string& text, size_t pos, size_t length);
// The decimal number at a 1-based position; -1 when it is not all digits.
int Number(const std::string& text, size_t pos, size_t length);
bool AllDigitText(const std::string& text);

}  // namespace kv::integration
