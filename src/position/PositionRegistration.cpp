#include "position/PositionRegistration.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "position/PositionFile.h"
#include "position/PositionIndexFile.h"
#include "position/PositionLine.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

constexpr const char* kCautionCaption = "注意！";
constexpr const char* kUpdatingText = "Position.dat の更新中";

PositionRegistration Message(PositionRegistration::Result result, const char* caption,
                             const char* text) {
  PositionRegistration outcome;
  outcome.result = result;
  outcome.caption = caption;
  outcome.text = text;
  return outcome;
}

// Takes the first eight characters as a calendar date and ignores what follows; 20230230 is
// refused because February has no day 30. Checking the digits first keeps stoi from throwing.
std::optional<std::chrono::year_month_day> DateOf(const std::string& text) {
  if (text.size() < 8) return std::nullopt;
  for (size_t i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int year = std::stoi(text.substr(0, 4));
  const auto month = static_cast<unsigned>(std::stoi(text.substr(4, 2)));
  const auto day = static_cast<unsigned>(std::stoi(text.substr(6, 2)));
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  if (!date.ok()) return std::nullopt;
  return date;
}

// A nullopt result means that no earlier date is known, and IsNewerThanLastPos then accepts any
// file with a valid date.
std::optional<std::string> StoredLastPos(SettingsStore& settings, const ProgramContext& context) {
  if (!settings.Open()) {
    // Without the key the header still shows the date read when the main window appeared.
    if (context.HeaderLastPos.empty()) return std::nullopt;
    return context.HeaderLastPos;
  }
  auto value = settings.Read("LastPos");
  settings.Close();
  return value;
}

void StoreLastPos(SettingsStore& settings, ProgramContext& context, const std::string& date) {
  if (!settings.Open()) return;
  settings.Write("LastPos", date);
  // The value is read back so that the header shows what the settings now hold, cut to the eight
  // date digits, or nothing when there is no value.
  context.HeaderLastPos = settings.Read("LastPos").value_or("").substr(0, 8);
  settings.Close();
}

// An old candidate is kept in P_DATA/OLD; it leaves the user's folder only once that copy is on
// disk, so neither a failed copy nor a power cut loses the file.
void SetAside(const ProgramContext& context, const std::filesystem::path& candidate) {
  const std::filesystem::path oldFolder = context.StorePath() / "P_DATA" / "OLD";
  MakeFolders(oldFolder);
  try {
    const std::optional<std::string> bytes = ReadFileBytes(candidate);
    if (!bytes) return;
    WriteFileAtomically(oldFolder / candidate.filename(), *bytes);
  } catch (const KvError&) {
    return;
  }
  RemoveFileDurably(candidate);
}

size_t AddRaces(ProgramContext& context, const std::filesystem::path& candidate,
                Progress& progress) {
  PositionFile byn;
  NameValueList work;
  byn.LoadPositions(work, candidate);
  const std::filesystem::path stored = context.StorePath() / "position.dat";
  // An empty index over a position.dat that is there means the program looked races up in the
  // file until now: load it (or fail naming it) rather than replace the file with the additions
  // alone.
  std::error_code error;
  if (context.PositionIndex.Empty() &&
      std::filesystem::status(stored, error).type() != std::filesystem::file_type::not_found) {
    byn.LoadPositionIndex(context.PositionIndex, stored);
  }
  progress.SetMax(static_cast<int>(work.Count()));
  progress.SetStatusText(kUpdatingText);
  size_t added = 0;
  for (const auto& line : work.Lines()) {
    progress.Step();
    if (context.PositionIndex.Contains(std::string_view(line).substr(0, 16))) continue;
    context.PositionIndex.Add(PositionFile::IndexEntry(line));
    ++added;
  }
  progress.SetStatusText("");
  progress.SetStatusText(kUpdatingText);
  byn.SavePositions(context.PositionIndex, stored, progress);
  progress.SetStatusText("");
  return added;
}

// The new data set becomes PositionIndex at once: an addition later in the same run writes
// position.dat from the index, and would otherwise drop the races this one brought.
void ReplaceAll(ProgramContext& context, const std::filesystem::path& candidate) {
  const auto bytes = ReadFileBytes(candidate);
  if (!bytes) throw KvError("Cannot read " + candidate.string() + " (" + ErrorText(ENOENT) + ")");
  // A damaged data set, or one without a race (an empty file, zeros), must not replace a sound one.
  std::vector<std::string> index = PositionFile::IndexEntries(*bytes, candidate);
  if (std::none_of(index.begin(), index.end(), [](const std::string& entry) {
        return IsPositionRaceLine(NameValueList::ValueOf(entry));
      })) {
    throw KvError("The position data " + candidate.string() + " holds no race");
  }
  WriteFileAtomically(context.StorePath() / "position.dat", *bytes);
  context.PositionIndex.Assign(std::move(index));
}

}  // namespace

// The time of day is dropped, so two files written on the same local day carry the same date.
std::optional<std::string> FileDate(const std::filesystem::path& file) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr) return std::nullopt;
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", local->tm_year + 1900, local->tm_mon + 1,
                local->tm_mday);
  return std::string(text);
}

// The file must be strictly newer: one dated 20240107 is refused against a stored 20240107 and
// accepted against 20240106. A missing or malformed stored date lets the file through, a malformed
// file date does not.
bool IsNewerThanLastPos(const std::string& fileDate, const std::optional<std::string>& lastPos) {
  const auto file = DateOf(fileDate);
  if (!file) return false;
  const auto stored = lastPos ? DateOf(*lastPos) : std::nullopt;
  return !stored || *file > *stored;
}

PositionRegistration RegisterPositionFile(ProgramContext& context, SettingsStore& settings,
                                          const std::filesystem::path& candidate,
                                          PositionFileKind kind, Progress& progress) {
  const auto fileDate = FileDate(candidate);
  if (!std::filesystem::is_regular_file(candidate) || !fileDate) {
    return Message(PositionRegistration::Result::NoFile, kCautionCaption, "ファイルがありません");
  }
  const StoreWriter writer(context.DataDir, "position registration");
  if (!IsNewerThanLastPos(*fileDate, StoredLastPos(settings, context))) {
    SetAside(context, candidate);
    auto outcome =
        Message(PositionRegistration::Result::OldFile, kCautionCaption, "古いファイルです");
    outcome.lastPos = *fileDate;
    return outcome;
  }
  size_t added = 0;
  if (kind == PositionFileKind::Addition) {
    added = AddRaces(context, candidate, progress);
  } else {
    ReplaceAll(context, candidate);
  }
  WritePositionIndexFile(context.StorePath() / "position.dat");
  // position.dat is on disk: the candidate may go, and then LastPos say it was registered.
  RemoveFileDurably(candidate);
  StoreLastPos(settings, context, *fileDate);
  auto outcome = Message(PositionRegistration::Result::Registered, "登録完了", "登録しました");
  outcome.lastPos = *fileDate;
  outcome.addedRaces = added;
  return outcome;
}

PositionRegistration RegisterPositions(ProgramContext& context, SettingsStore& settings,
                                       Progress& progress) {
  progress.SetStatusText("マニュアルモード");
  const std::filesystem::path addition = context.UserDir / "LastPos.dat";
  const std::filesystem::path replacement = context.UserDir / "Position.dat";
  PositionRegistration outcome;
  try {
    // One call handles one candidate, and LastPos.dat goes first: when both files exist,
    // Position.dat waits for a later call.
    if (std::filesystem::is_regular_file(addition)) {
      outcome =
          RegisterPositionFile(context, settings, addition, PositionFileKind::Addition, progress);
    } else if (std::filesystem::is_regular_file(replacement)) {
      outcome = RegisterPositionFile(context, settings, replacement, PositionFileKind::Replacement,
                                     progress);
    } else {
      outcome =
          Message(PositionRegistration::Result::NoFile, kCautionCaption, "ファイルがありません");
    }
  } catch (...) {
    progress.SetStatusText("");
    throw;
  }
  progress.SetStatusText("");
  return outcome;
}

}  // namespace kv
