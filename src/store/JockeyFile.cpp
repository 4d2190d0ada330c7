#include "store/JockeyFile.h"

#include "platform/FileIo.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

// The last result block of a "KS" record (its last 1054 bytes, CR LF included) holds the career
// flat-race finishes at its characters 45-80.
constexpr size_t kLastBlockBytes = 1054;
constexpr size_t kCountsAt = 45;

}  // namespace

NameValueList ReadJockeyList(const std::filesystem::path& dataDir) {
  return NameValueList(SplitLines(ReadFileBytes(JockeyFile(dataDir)).value_or("")));
}

void WriteJockeyList(const std::filesystem::path& dataDir, const NameValueList& list) {
  SaveRewrite(JockeyFile(dataDir), JoinLines(list.Lines()));
}

std::string JockeyValue(std::string_view record) {
  if (record.size() < kJockeyRecordLength) return "";
  std::string_view block = record.substr(kJockeyRecordLength - kLastBlockBytes, kLastBlockBytes);
  long counts[6];
  for (size_t i = 0; i < 6; ++i) {
    auto count = FieldDigits(block, kCountsAt + 6 * i, 6);
    if (!count) return "";
    counts[i] = *count;
  }
  // kisyu.dat keeps six digits per count; a sum past them would widen the line.
  if (counts[3] + counts[4] + counts[5] > 999999) return "";
  // Four six-digit numbers, zero-padded (each at most 999999 by now).
  std::string value(24, '0');
  const long shown[4] = {counts[0], counts[1], counts[2], counts[3] + counts[4] + counts[5]};
  for (size_t n = 0; n < 4; ++n) {
    long rest = shown[n];
    for (size_t d = 6; d-- > 0; rest /= 10) value[6 * n + d] = static_cast<char>('0' + rest % 10);
  }
  return value;
}

bool ApplyJockeyRecord(NameValueList& list, std::string_view record, StoreReport* report) {
  const char* whyNot = nullptr;
  std::string value = JockeyValue(record);
  if (record.size() < kJockeyRecordLength) {
    whyNot = "shorter than 4173 bytes";
  } else if (Field(record, 12, 5).size() != 5 || !AllDigits(Field(record, 12, 5))) {
    whyNot = "jockey code is not five digits";
  } else if (value.empty()) {
    whyNot = "result counts are not digits, or the other finishes do not fit six digits";
  }
  if (whyNot != nullptr) {
    ReportSkipped(report, "ApplyJockeyRecord", record, whyNot);
    return false;
  }
  std::string code(Field(record, 12, 5));
  std::string line = code + "=" + value;
  auto found = list.IndexOfName(code);
  if (!found) {
    list.Add(std::move(line));
  } else if (DataKind(record) == "2") {
    list.Set(*found, std::move(line));
  }
  return true;
}

}  // namespace kv
