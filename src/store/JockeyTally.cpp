/*
 * Counts jockeys' finishes from stored results. Each meeting-day line names up to three meetings,
 * whose runner files are loaded once into a map; runners of the line's date are then added one by
 * one to the tally, where a jockey's text line is parsed, raised by one and written back.
 */
#include "store/JockeyTally.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace {

constexpr size_t kCodePos = 297;
constexpr size_t kCodeLen = 5;
constexpr size_t kAbnormalPos = 332;
constexpr size_t kFinishPos = 335;
constexpr int kMaxCount = 999;

using Counts = std::array<int, 4>;

Counts ReadCounts(std::string_view value) {
  Counts counts{0, 0, 0, 0};
  for (size_t i = 0; i < counts.size(); ++i) {
    // A missing or non-digit group reads as 0. The four groups start at positions 1, 4, 7 and 10.
    counts[i] = FieldInt(value, i * 3 + 1, 3);
  }
  return counts;
}

std::string TallyLine(std::string_view code, const Counts& counts) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.3d%.3d%.3d%.3d", counts[0], counts[1], counts[2],
                counts[3]);
  std::string line(code);
  line += '=';
  line += digits;
  return line;
}

}  // namespace

size_t JockeyTally(NameValueList& tally, std::string_view runnerLine) {
  const int abnormal = FieldInt(runnerLine, kAbnormalPos, 1);
  const int finish = FieldInt(runnerLine, kFinishPos, 2);
  const bool placed = finish >= 1 && finish <= 3;
  // A placing of 1-3 outweighs the abnormality code, so such a runner is still counted.
  if (abnormal >= 1 && abnormal <= 3 && !placed) return tally.Count();

  const std::string_view code = Field(runnerLine, kCodePos, kCodeLen);
  // Finish 2 goes to bucket 1; finish 4 or later, or an unreadable one, goes to bucket 3.
  const size_t bucket = placed ? static_cast<size_t>(finish - 1) : 3;
  auto index = tally.IndexOfName(code);
  Counts counts = index ? ReadCounts(NameValueList::ValueOf(tally[*index])) : Counts{0, 0, 0, 0};
  if (counts[bucket] < kMaxCount) ++counts[bucket];
  if (index) {
    tally.Set(*index, TallyLine(code, counts));
  } else {
    tally.Add(TallyLine(code, counts));
  }
  return tally.Count();
}

void TallyMeetingDays(const std::filesystem::path& dataDir,
                      const std::vector<std::string>& dayLines, NameValueList& tally,
                      NameValueList& days) {
  // A Saturday and Sunday of one meeting share their runner file: read each file once.
  std::map<std::filesystem::path, std::vector<std::string>> runnerFiles;
  for (const std::string& line : dayLines) {
    const std::string_view date = Field(line, 1, 8);
    days.Add(std::string(date));
    for (size_t slot = 0; slot < 3; ++slot) {
      // Only the course and meeting digits are needed, as the file covers the whole meeting: a
      // slot "538" gives course 5, meeting 3. The slots start at positions 11, 14 and 17.
      const std::string_view digits = Field(line, 11 + 3 * slot, 2);
      if (digits.size() < 2 || digits == "00") continue;
      const auto name = MeetingFileName(dataDir, StoreFile::ResultRunners, date.substr(0, 4),
                                        HexDigitValue(digits[0]), HexDigitValue(digits[1]));
      if (!name) continue;
      auto [it, fresh] = runnerFiles.try_emplace(*name);
      if (fresh) it->second = ReadStoreLines(WithDat(*name));
      for (const std::string& runner : it->second) {
        // The file also holds the meeting's other days, which must not count towards this one.
        if (RecordDate(runner) == date) JockeyTally(tally, runner);
      }
    }
  }
}

}  // namespace kv
