#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The decisions of the import dialog, free of windows: what it proposes when it opens, what each
// data option puts into the start time, and how its log shows a message.

// The clock of the import: the local wall time ("now" of the log lines and of the quick-setup
// start). Tests fix it.
using LocalClock = std::function<std::chrono::local_seconds()>;
// The local time of the process's clock (LocalTimeNow), to the second.
std::chrono::local_seconds LocalNow();

// A local time as JV-Link takes it: "yyyymmddhhnnss".
std::string JvTimeText(std::chrono::local_seconds time);

// The start of a full setup: the first day JV-Link delivers.
inline constexpr std::string_view kFullSetupStart = "20080719000000";
// The start of a quick setup: midnight of the day 400 days before `now`.
std::string QuickSetupStart(std::chrono::local_seconds now);

// The data options ("通常データ", "簡易セットアップ", "セットアップ").
enum class ImportOption { Normal, QuickSetup, FullSetup };
// The JVOpen option of a data option: 1 for normal data, 3 for both setups.
int JvOpenOption(ImportOption option);

// What the settings hold when the dialog opens; values absent from the settings are nullopt.
struct ImportSettingsSnapshot {
  bool calendarExists = false;  // Data/calendar.dat: something has been imported before
  std::optional<std::string> request;
  std::optional<std::string> fromTime;
  std::optional<std::string> firstTime;
};

// What the dialog shows when it opens.
struct ImportProposal {
  std::string dataSpec;  // txtDataSpec
  std::string fromDate;  // txtFromDate
  ImportOption checked = ImportOption::Normal;
  bool normalEnabled = true;
  bool quickSetupEnabled = true;
};

// Before the first import (no calendar): "RACEDIFF" from the quick-setup start with
// "簡易セットアップ" checked and "通常データ" disabled. Afterwards: the stored Request and
// FromTime (empty when absent) with "通常データ" checked; "簡易セットアップ" is disabled only
// when FirstTime is stored and equals the quick-setup start.
ImportProposal ProposeImport(const ImportSettingsSnapshot& settings, std::string_view quickStart);

// The start time a data option puts into txtFromDate: the remembered FromTime, the quick-setup
// start or the full-setup start.
std::string FromDateForOption(ImportOption option, std::string_view rememberedFromTime,
                              std::string_view quickStart);

// The lines a log message adds to the dialog's log: a message ending in CR LF leaves an empty
// line after it; CR LF inside a message starts a new line.
std::vector<std::string> LogLines(std::string_view message);

}  // namespace kv
