/*
 * Makes a generated sample into a finished store under a temporary folder, and gives the tests the
 * means to open it and to slice its records. Construction goes through Make, where each step
 * builds on the one before: generate, start the program, import, register positions, then load the
 * position list and build the track variants. The first failure is kept in m_problem and ends the
 * sequence, so Problem() has to be checked before anything else is used. Make's ProgramContext is
 * local, so a test starts its own with StartProgram and only then calls OpenMeetingDay. The byte
 * helpers at the end count positions from 1.
 */
#include "SampleStore.h"

#include <chrono>
#include <exception>
#include <thread>

#include "base/Startup.h"
#include "import/StartupLoads.h"
#include "jvlink/FolderJvLink.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingSelection.h"
#include "platform/FileIo.h"
#include "position/PositionRegistration.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "store/EntriesFiles.h"

namespace kv::integration {
namespace {

constexpr const char* kSoftwareId = "1234567890/12345/KELV/Ver1.20";

// Keeps log and error messages of an import in the caller's ImportRun and drops every other
// update. The ImportRun is held by reference and must outlive the view.
class CollectingView final : public ImportView {
 public:
  explicit CollectingView(ImportRun& run) : m_run(run) {}
  void AddLog(std::string_view message) override { m_run.log.emplace_back(message); }
  void MainLog(std::string_view) override {}
  void SetCaption(std::string_view) override {}
  void SetDownloadProgress(int, int) override {}
  void SetReadProgress(int, int) override {}
  void SetFromDate(std::string_view) override {}
  void SetBusy(bool) override {}
  void SetStatusTimer(bool) override {}
  void RefreshHeader() override {}
  void ShowError(std::string_view message) override { m_run.errors.emplace_back(message); }

 private:
  ImportRun& m_run;
};

std::string Joined(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& message : messages) text += message + "\n";
  return text;
}

}  // namespace

SampleStore::SampleStore() : SampleStore(kFirstYear, 1, kWeeks) {}

// Nothing derived from std::exception leaves the constructor. If it did, the static in
// SharedSampleStore would count as not made, and each further call would build the sample again.
SampleStore::SampleStore(int firstYear, int years, int weeks) {
  try {
    Make(firstYear, years, weeks);
  } catch (const std::exception& error) {
    m_problem = std::string("making the sample store failed: ") + error.what();
  }
}

void SampleStore::Make(int firstYear, int years, int weeks) {
  SampleOptions options;
  options.out = SampleDir();
  options.firstYear = firstYear;
  options.years = years;
  options.weeks = weeks;
  NoProgress quiet;
  m_summary = GenerateSample(options, quiet);

  ProgramContext context;
  if (auto failures = StartProgram(context, DataDir(), m_dir.path() / "user"); !failures.empty()) {
    m_problem = "start-up loads of the empty store: " + Joined(failures);
    return;
  }
  MemorySettingsStore settings;
  const ImportRun run = ImportSource(context, settings, Source());
  // Stored before the check, so FirstImport() also tells how a failed import ended.
  m_firstImport = run.outcome;
  if (run.outcome.kind != ImportOutcome::Kind::Completed || !run.errors.empty()) {
    m_problem = "the import did not complete: " + run.outcome.message + "\n" + Joined(run.errors);
    return;
  }

  // Registration files its candidate away, so it gets a copy of the sample's file.
  const fs::path incoming = m_dir.path() / "incoming" / "Position.dat";
  // copy_file does not create missing parent folders.
  fs::create_directories(incoming.parent_path());
  fs::copy_file(SampleDir() / "Position.dat", incoming);
  const PositionRegistration registered =
      RegisterPositionFile(context, settings, incoming, PositionFileKind::Replacement, quiet);
  if (registered.result != PositionRegistration::Result::Registered) {
    m_problem = "Position.dat was not registered: " + registered.text;
    return;
  }
  LoadPositionList(context);
  TrackVariantTable(context).BuildTrackVariants(context.TrackVariantList, quiet);
}

// The first call pays for the whole import and later calls return the same object, even when
// making it failed.
const SampleStore& SharedSampleStore() {
  static const SampleStore store;
  return store;
}

ImportRun ImportSource(ProgramContext& context, SettingsStore& settings, const fs::path& source) {
  ImportRun run;
  // The source has to be in the settings before the link that is given them starts.
  settings.Write(kJvLinkSourceSetting, source.string());
  FolderJvLink link(settings, JvCacheFolder(context.DataDir));
  if (const int result = link.JVInit(kSoftwareId); result != jv::kOk) {
    run.errors.push_back("JVInit " + std::to_string(result));
    return run;
  }
  NoProgress quiet;
  CollectingView view(run);
  ImportState state;
  ImportController controller(link, settings, context, quiet, view, state);
  controller.Show();
  controller.Start("RACEDIFF", controller.FromDateFor(ImportOption::FullSetup),
                   ImportOption::FullSetup);
  // Polls each millisecond instead of waiting for a real timer. The tick limit ends a stuck
  // download after at least 600 seconds of sleeping (600000 x 1 ms); the outcome is then read as
  // it stands, so callers must check its kind.
  for (int tick = 0; controller.TimerRunning() && tick < 600000; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    controller.PollDownload();
  }
  run.outcome = controller.Outcome();
  return run;
}

std::vector<std::string> StartProgram(ProgramContext& context, const fs::path& dataDir,
                                      const fs::path& userDir) {
  // CreateFolderTrees takes the user folder first, the reverse of this function's own order. The
  // trees come before the lists that are loaded from them.
  CreateFolderTrees(context, userDir, dataDir);
  return LoadStartupLists(context);
}

std::vector<std::string> MeetingDays(const fs::path& dataDir, int year) {
  std::vector<std::string> days;
  EntriesFiles(dataDir).ListMeetingDays(days, std::to_string(year));
  return days;
}

MeetingLoadResult OpenMeetingDay(ProgramContext& context, const std::string& date) {
  MeetingDay& day = context.CurrentMeetingDay;
  // Clears the day opened before, so pointers to its courses and races must not be used after this
  // call.
  day = MeetingDay{};
  const std::vector<std::string> shown =
      NewestFirst(MeetingDays(context.DataDir, std::stoi(date.substr(0, 4))));
  for (size_t i = 0; i < shown.size(); ++i) {
    // A line begins with its eight-digit date. ListPos counts from 0 in the newest-first list, so
    // the latest day of the year gets 0.
    if (shown[i].substr(0, 8) != date) continue;
    day.Line = shown[i];
    day.ListLength = static_cast<int>(shown.size());
    day.ListPos = static_cast<int>(i);
  }
  // A day that is not listed gives an empty result with no missing files, so callers that need the
  // day itself must also look at Line or Date.
  if (day.Line.empty()) return {};
  ParseMeetingDay(day);
  return LoadMeetingDay(context.DataDir, day);
}

std::map<std::string, std::vector<std::string>> SourceRecords(const SampleStore& sample,
                                                              const std::string& type, char kind) {
  // Types other than RA and HR are cut as 555 bytes, so a new record type needs its length added
  // here.
  const size_t length = type == "RA" ? 1272 : type == "HR" ? 719 : 555;  // CR LF included
  const std::string prefix = type + kind + "_";
  std::map<std::string, std::vector<std::string>> byRace;
  std::map<std::string, fs::path> files;  // by name: the delivery order
  for (const auto& item : fs::directory_iterator(sample.Source())) {
    const std::string name = item.path().filename().string();
    if (item.is_regular_file() && name.starts_with(prefix)) files[name] = item.path();
  }
  for (const auto& [name, path] : files) {
    const std::string bytes = ReadFileBytes(path).value_or("");
    // A rest shorter than one record is left out: 1200 bytes of 555-byte records give those at 0
    // and 555, and the last 90 bytes are ignored.
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
      const std::string record = bytes.substr(at, length);
      byRace[Cut(record, 12, 16)].push_back(record);
    }
  }
  return byRace;
}

std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    // Generic paths use forward slashes, so keys such as "calendar.dat" or those of subfolders
    // compare alike on each platform.
    files[item.path().lexically_relative(root).generic_string()] =
        ReadFileBytes(item.path()).value_or("<unreadable>");
  }
  return files;
}

std::string Cut(const std::string& text, size_t pos, size_t length) {
  // Guards substr, which throws when it starts past the end; position 0 would wrap round to a huge
  // offset. Cut("abcdef", 5, 4) gives "ef".
  if (pos == 0 || pos > text.size()) return {};
  return text.substr(pos - 1, length);
}

bool AllDigitText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A field cut short by the end of the text also gives -1, never a partial number. Signs and blanks
// are refused, so -1 cannot come from the data: "05" gives 5, " 5" gives -1. The field must fit an
// int, or stoi throws.
int Number(const std::string& text, size_t pos, size_t length) {
  const std::string field = Cut(text, pos, length);
  return field.size() == length && AllDigitText(field) ? std::stoi(field) : -1;
}

}  // namespace kv::integration
