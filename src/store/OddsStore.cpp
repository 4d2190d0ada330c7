#include "store/OddsStore.h"

#include <map>
#include <vector>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "shell/Progress.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

constexpr size_t kOddsRecordLength = 962;
constexpr size_t kRacesPerDay = 12;
constexpr std::string_view kFinalOdds = "00000000";

struct OddsFile {
  std::filesystem::path file;
  std::vector<std::string> lines;
  bool dirty = false;
};

std::string CheckOdds(std::string_view record) {
  if (record.size() < kOddsRecordLength) return "shorter than 962 bytes";
  auto day = FieldDigits(record, 24, 2);
  auto race = FieldDigits(record, 26, 2);
  if (!day || *day < 1) return "day of the meeting is not 01-99";
  if (!race || *race < 1 || *race > 12) return "race number is not 01-12";
  if (OddsLine(record).find_first_of("\r\n") != std::string::npos) {
    return "line break inside the odds";
  }
  return "";
}

void SaveAll(std::map<std::string, OddsFile>& files) {
  for (auto& [name, odds] : files) {
    if (odds.dirty) SaveRewrite(odds.file, JoinLines(odds.lines));
    odds.dirty = false;
  }
}

}  // namespace

std::string OddsFillerLine() { return std::string(8, ' ') + std::string(216, '0'); }

std::string OddsLine(std::string_view record) {
  std::string line(Field(record, 28, 8));
  for (size_t n = 0; n < 18; ++n) {
    line += Field(record, 46 + 8 * n, 4);
    line += Field(record, 270 + 12 * n, 4);
    line += Field(record, 274 + 12 * n, 4);
  }
  return line;
}

bool StoreOdds(const std::filesystem::path& dataDir, std::string_view content, Progress& progress,
               StoreReport* report) {
  size_t count = content.size() / kOddsRecordLength;
  progress.SetMax(static_cast<int>(count));
  std::map<std::string, OddsFile> files;
  try {
    for (size_t i = 0; i < count; ++i) {
      std::string_view record = content.substr(i * kOddsRecordLength, kOddsRecordLength);
      std::string whyNot = CheckOdds(record);
      auto name =
          whyNot.empty() ? StoreFileName(dataDir, StoreFile::Odds, record, &whyNot) : std::nullopt;
      if (!name) {
        ReportSkipped(report, "StoreOdds", record, whyNot);
        progress.Step();
        continue;
      }
      auto found = files.find(name->string());
      if (found == files.end()) {
        std::filesystem::path folder = name->parent_path();
        if (!MakeFolders(folder)) throw KvError("Cannot create" + folder.string());
        OddsFile odds;
        odds.file = WithDat(*name);
        bool existed = false;
        odds.lines = LoadForRewrite(odds.file, existed);
        found = files.emplace(name->string(), std::move(odds)).first;
      }
      OddsFile& odds = found->second;
      size_t day = static_cast<size_t>(FieldInt(record, 24, 2));
      size_t slot = (day - 1) * kRacesPerDay + static_cast<size_t>(FieldInt(record, 26, 2)) - 1;
      if (odds.lines.size() < day * kRacesPerDay) {
        odds.lines.resize(day * kRacesPerDay, OddsFillerLine());
        odds.dirty = true;
      }
      std::string line = OddsLine(record);
      // Final odds stay; otherwise the record filed last wins.
      if (odds.lines[slot].compare(0, kFinalOdds.size(), kFinalOdds) != 0 &&
          odds.lines[slot] != line) {
        odds.lines[slot] = std::move(line);
        odds.dirty = true;
      }
      progress.Step();
    }
  } catch (...) {
    SaveAll(files);  // what was filed before the failure stays filed
    throw;
  }
  SaveAll(files);
  progress.SetMax(0);
  return true;
}

std::string ReadOddsLine(const std::filesystem::path& fileName, int day, int race) {
  if (day < 1 || race < 1 || race > 12) return "";
  return ReadStoreLine(WithDat(fileName), static_cast<size_t>((day - 1) * 12 + race - 1));
}

}  // namespace kv
