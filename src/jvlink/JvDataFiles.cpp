/*
 * Answers questions about the names, keys and bytes of JV-Data files from its arguments and
 * constant tables alone. The time and key checks test for digits before they test the date,
 * because Number expects digits only. Record handling rests on MeasureJvRecord: TakeJvRecord
 * copies out the one record it measured, while CheckJvRecords walks on to the end of the content
 * and measures only where its own shortcut does not apply.
 */
#include "jvlink/JvDataFiles.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "jvlink/JvLink.h"

namespace kv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Expects digits only and does not check for overflow; the callers here pass at most four.
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// `digits` is "yyyymmdd", all digits.
bool IsRealDate(std::string_view digits) {
  // Impossible parts still build a date, and ok() is what rejects them: "20230229" gives false
  // because 2023 is no leap year.
  const std::chrono::year_month_day date{std::chrono::year(Number(digits.substr(0, 4))),
                                         std::chrono::month(Number(digits.substr(4, 2))),
                                         std::chrono::day(Number(digits.substr(6, 2)))};
  return date.ok();
}

}  // namespace

std::optional<std::string> JvFileTimestamp(std::string_view fileName) {
  size_t run = 0;
  std::optional<std::string> last;
  for (size_t i = 0; i < fileName.size(); ++i) {
    run = IsDigit(fileName[i]) ? run + 1 : 0;
    // From the 14th digit on, each further digit moves the window one place: with 15 digits at the
    // start of the name, i = 13 takes digits 1 to 14 and i = 14 replaces them with 2 to 15.
    if (run >= 14) last = std::string(fileName.substr(i + 1 - 14, 14));
  }
  return last;
}

std::string_view DataSpecIdOf(std::string_view recordType) {
  static constexpr std::string_view kRace[] = {"RA", "SE", "HR", "H1", "H6", "O1", "O2",
                                               "O3", "O4", "O5", "O6", "WF", "JG"};
  static constexpr std::string_view kDiff[] = {"UM", "KS", "CH", "BR", "BN", "RC"};
  if (std::find(std::begin(kRace), std::end(kRace), recordType) != std::end(kRace)) return "RACE";
  if (std::find(std::begin(kDiff), std::end(kDiff), recordType) != std::end(kDiff)) return "DIFF";
  return {};
}

std::optional<size_t> JvRecordLength(std::string_view recordType) {
  struct TypeLength {
    std::string_view type;
    size_t length;
  };
  // A type listed here is cut by count, so a CR LF inside the record does not end it early.
  // Changing an entry changes what MeasureJvRecord and CheckJvRecords accept.
  static constexpr TypeLength kLengths[] = {{"RA", 1272}, {"SE", 555},  {"HR", 719},
                                            {"O1", 962},  {"KS", 4173}, {"RC", 501}};
  for (const auto& [type, length] : kLengths) {
    if (type == recordType) return length;
  }
  return std::nullopt;
}

bool IsValidDataSpec(std::string_view dataSpec) {
  static constexpr std::string_view kKnown[] = {"TOKU", "RACE", "DIFF", "BLOD", "SNAP", "SLOP",
                                                "WOOD", "YSCH", "HOSE", "HOYU", "COMM", "MING",
                                                "DIFN", "BLDN", "SNPN", "HOSN"};
  // Zero is divisible by four, so the empty text needs its own test. "RACEDIFF" is then looked up
  // at 0 and 4.
  if (dataSpec.empty() || dataSpec.size() % 4 != 0) return false;
  for (size_t i = 0; i < dataSpec.size(); i += 4) {
    if (std::find(std::begin(kKnown), std::end(kKnown), dataSpec.substr(i, 4)) ==
        std::end(kKnown)) {
      return false;
    }
  }
  return true;
}

bool IsValidRealtimeSpec(std::string_view dataSpec) {
  return dataSpec.size() == 4 && dataSpec.substr(0, 2) == "0B" && AllDigits(dataSpec.substr(2));
}

bool IsValidJvTime(std::string_view time) {
  if (time.size() != 14 || !AllDigits(time) || !IsRealDate(time.substr(0, 8))) return false;
  return Number(time.substr(8, 2)) < 24 && Number(time.substr(10, 2)) < 60 &&
         Number(time.substr(12, 2)) < 60;
}

bool IsValidRaceKey(std::string_view key) {
  return key.size() == 16 && AllDigits(key) && IsRealDate(key.substr(0, 8));
}

bool IsValidRealtimeKey(std::string_view key) {
  if (key.size() == 8) return AllDigits(key) && IsRealDate(key);
  return IsValidRaceKey(key);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL in the set; without it the view would stop before that
  // byte.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

int MeasureJvRecord(std::string_view content, size_t offset, std::string* problem) {
  // substr throws when the start lies past the end, hence the clamp. At the end the rest is empty
  // and holds no CR LF, so the answer is kCorruptFile, not an end signal.
  const std::string_view rest = content.substr(std::min(offset, content.size()));
  const std::string_view type = rest.substr(0, 2);
  // The words are made only for a corrupt record: a good one costs a few compares.
  auto corrupt = [&](const std::string& what) {
    if (problem != nullptr) {
      *problem = "offset " + std::to_string(offset) + ": record type \"" + std::string(type) +
                 "\" " + what;
    }
    return jv::kCorruptFile;
  };
  size_t length = 0;
  if (std::optional<size_t> fixed = JvRecordLength(type)) {
    length = *fixed;
  } else {
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return corrupt("has no CR LF to end it");
    length = end + 2;
  }
  auto needs = [&] { return "needs " + std::to_string(length) + " bytes"; };
  if (length > rest.size()) {
    return corrupt(needs() + ", " + std::to_string(rest.size()) + " are left");
  }
  if (length > kJvReadBufferSize) return corrupt(needs() + ", more than a read can hold");
  // The length is at least 2 here, since the CR LF search adds 2 and the smallest table entry is
  // 501, so the subtraction cannot wrap.
  if (rest[length - 2] != '\r' || rest[length - 1] != '\n') {
    return corrupt(needs() + " ending in CR LF; byte " + std::to_string(offset + length - 2) +
                   " does not");
  }
  return static_cast<int>(length);
}

int CheckJvRecords(std::string_view content, size_t offset, std::string* problem) {
  // A file holds one type: a record of the fixed-length type just measured needs only its CR LF.
  std::string_view fixedType;
  size_t fixedLength = 0;
  for (size_t at = offset; at < content.size();) {
    const std::string_view type = content.substr(at, 2);
    // After an SE record at 0, the next SE record passes if bytes 1108 and 1109 are CR LF. Any
    // failed test falls through to MeasureJvRecord, which words the problem.
    if (!fixedType.empty() && type == fixedType && at + fixedLength <= content.size() &&
        content[at + fixedLength - 2] == '\r' && content[at + fixedLength - 1] == '\n') {
      at += fixedLength;
      continue;
    }
    const int length = MeasureJvRecord(content, at, problem);
    if (length < 0) return length;
    if (JvRecordLength(type)) {
      fixedType = type;
      fixedLength = static_cast<size_t>(length);
    }
    at += static_cast<size_t>(length);
  }
  return jv::kOk;
}

int TakeJvRecord(std::string_view content, size_t& offset, std::string& record,
                 std::string* problem) {
  const int length = MeasureJvRecord(content, offset, problem);
  // A failure returns before `record` or `offset` is touched.
  if (length <= 0) return length;
  record.assign(content.substr(offset, static_cast<size_t>(length)));
  offset += static_cast<size_t>(length);
  return length;
}

}  // namespace kv
