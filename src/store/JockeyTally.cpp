#include "store/JockeyTally.h"

#include <array>
#include <cstdio>
#include <string>

#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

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
  if (abnormal >= 1 && abnormal <= 3 && !placed) return tally.Count();

  const std::string_view code = Field(runnerLine, kCodePos, kCodeLen);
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

}  // namespace kv
