#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"
#include "base/ProgramContext.h"
#include "base/SettingsStore.h"
#include "selection/ExchangeImport.h"

namespace kv {

// Data/Ratio.txt: the prediction logics, one per line, Shift-JIS, CR LF. A line is a comma list:
// field 0 the logic name, fields 1-27 the weights (integers, -20 to 100), fields 28 and later
// memo items shown as a hint. A field holding a blank, a control character, a comma or a double
// quote is written in double quotes with inner quotes doubled; when reading, a blank outside
// quotes also ends a field. In memory the lines form RatioList.

inline constexpr size_t kRatioWeights = 27;
inline constexpr int kRatioMin = -20;
inline constexpr int kRatioMax = 100;
inline constexpr int kDefaultLogics = 30;

// Splits one line by the comma convention. An empty line has no fields. A quote left open runs
// to the end of the line (`closed` tells whether every quote was closed).
std::vector<std::string> SplitRatioFields(std::string_view line, bool* closed = nullptr);
// Joins fields by the comma convention.
std::string JoinRatioFields(const std::vector<std::string>& fields);

// One logic as the windows and the score use it.
struct RatioLogic {
  std::string Name;  // Shift-JIS
  std::array<int, kRatioWeights> Weights{};
  std::vector<std::string> Memo;  // Shift-JIS, fields 28 and later
};

// Reads a stored line. nullopt, with the reason in `why` (UTF-8), for a line with an open quote,
// fewer than 28 fields or a weight that is not a whole number.
std::optional<RatioLogic> ParseRatioLine(std::string_view line, std::string* why = nullptr);
// The stored line of a logic.
std::string RatioLineOf(const RatioLogic& logic);

// Logic `index` of RatioList; nullopt beyond its end (a shortened file) or for a damaged line.
std::optional<RatioLogic> RatioAt(const NameValueList& ratioList, int index);

// The 30 default lines: "予想ロジック" + "%2d" (1-30), then 27 "0".
std::vector<std::string> DefaultRatioLines();

// Data/Ratio.txt and Data/Ratio.bak of a store folder DataDir.
std::filesystem::path RatioFile(const std::filesystem::path& dataDir);
std::filesystem::path RatioBackupFile(const std::filesystem::path& dataDir);

// The activation duty of the main window: loads Data/Ratio.txt into RatioList, or creates it
// with the default lines when it is missing; then saves RatioList to Data/Ratio.bak. A file with
// a line that cannot be read is refused before anything changes: KvError naming the file and the
// line number, RatioList and Ratio.bak left as they were (the backup keeps the last good logics).
// Throws KvError("Cannot create" + path) when a file cannot be written.
void RatioActivationDuty(ProgramContext& context);

// Writes RatioList to Data/Ratio.txt (the editor's OK).
void SaveRatioList(const ProgramContext& context);

// The ratio import's rewrite of one line of an outside file: fields padded to 28, fields 1-27
// made integers (not a whole number: 0; clamped to -20...100), joined again.
std::string ImportedRatioLine(std::string_view line);
// The ratio import: every line of `bytes` rewritten as above, written to Data/Ratio.txt and made
// RatioList. Returns the number of logics; nullopt, with nothing changed, for bytes without a line
// unless `empty` allows them.
std::optional<size_t> ImportRatioFile(ProgramContext& context, std::string_view bytes,
                                      EmptyImport empty = EmptyImport::Refuse);

// The lines of the ratio export: those of `lines` whose fields 1-27 are all whole numbers from -20
// to 100.
std::vector<std::string> ExportedRatioLines(const std::vector<std::string>& lines);

enum class ExportStatus { Written, Missing };
struct ExportResult {
  ExportStatus Status = ExportStatus::Missing;
  std::filesystem::path File;
  size_t Lines = 0;
};
// The ratio export to RatioDir / (today + "Ratio.txt"); Missing (nothing written) when
// Data/Ratio.txt does not exist. `today` is "yyyymmdd".
ExportResult ExportRatioFile(const ProgramContext& context, std::string_view today);

// RatioSelection written to the settings values Ratio1..Ratio3 when the program ends.
void WriteRatioSelection(SettingsStore& settings, const ProgramContext& context);

}  // namespace kv
