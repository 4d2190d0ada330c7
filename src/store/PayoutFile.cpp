/*
 * Names, writes and reads the payout files, and decodes their lines. Writing goes through a
 * StoreBatch of its own that is flushed at once, while reading loads the whole file and picks a
 * line by PayoutSlot. Both decoders, ParsePayouts and PayoutsWithoutAmount, walk the line through
 * ForEachCombination and the kLayouts table, so they agree on which entries exist and differ only
 * in what they do with the amount.
 */
#include "store/PayoutFile.h"

#include <cerrno>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRacesPerDay = 12;
// The last trifecta entry ends here: 604 + 6 * 19 - 1 = 717. A line of this length therefore holds
// every field the decoders read.
constexpr size_t kStoredBytes = 717;

// Where the entries of a bet type lie in the record: first entry, count, stride, the width of the
// combination (digits per number x numbers), followed by nine digits of yen.
struct BetLayout {
  // Counted from 1, as Field expects. The stride is wider than combination and amount together;
  // the bytes left over are not read here.
  size_t pos;
  int count;
  size_t stride;
  size_t numbers;
  size_t digitsPerNumber;
};
// The order must match BetType and kBetNames, because the index in this table is also the index
// into RacePayouts::Paid and the names.
constexpr std::array<BetLayout, kBetTypeCount> kLayouts{{
    {103, 3, 13, 1, 2},  // win
    {142, 5, 13, 1, 2},  // place
    {207, 3, 13, 2, 1},  // bracket quinella
    {246, 3, 16, 2, 2},  // quinella
    {294, 7, 16, 2, 2},  // quinella place
    {454, 6, 16, 2, 2},  // exacta
    {550, 3, 18, 3, 2},  // trio
    {604, 6, 19, 3, 2},  // trifecta
}};
constexpr std::array<std::string_view, kBetTypeCount> kBetNames{
    "win", "place", "bracket quinella", "quinella", "quinella place", "exacta", "trio", "trifecta"};
// Both refund positions count from 1: 28 horse flags fill 59-86 and 8 bracket flags fill 87-94.
constexpr size_t kRefundHorses = 59;
constexpr size_t kRefundBrackets = 87;
constexpr size_t kAmountDigits = 9;

bool Refuse(std::string* whyNot, std::string reason) {
  if (whyNot != nullptr) *whyNot = std::move(reason);
  return false;
}

// Calls `entry(type, i, layout, combination, amountAt)` for every entry of the record that names a
// combination (all digits, not all zeros), with where its yen amount starts.
template <typename Entry>
void ForEachCombination(std::string_view line, Entry entry) {
  for (size_t type = 0; type < kLayouts.size(); ++type) {
    const BetLayout& layout = kLayouts[type];
    const size_t width = layout.numbers * layout.digitsPerNumber;
    for (int i = 0; i < layout.count; ++i) {
      // The second trifecta entry (i = 1) starts at 604 + 19 = 623; its combination is 3 * 2 = 6
      // wide, so its amount starts at 629.
      const size_t at = layout.pos + layout.stride * static_cast<size_t>(i);
      const std::string_view combination = Field(line, at, width);
      if (AllDigits(combination) && combination.find_first_not_of('0') != std::string::npos) {
        entry(type, i, layout, combination, at + width);
      }
    }
  }
}

}  // namespace

std::optional<fs::path> PayoutFileName(const fs::path& dataDir, std::string_view record,
                                       std::string* whyNot) {
  // The checks of PayoutFileNameOf are made here first because that function gives no reason for a
  // refusal. Two digits cannot exceed 99, so the meeting needs only a lower bound.
  const std::string_view year = RecordYear(record);
  const std::optional<int> course = FieldDigits(record, 20, 2);
  const std::optional<int> meeting = FieldDigits(record, 22, 2);
  if (year.size() != 4 || !AllDigits(year)) {
    Refuse(whyNot, "year \"" + std::string(year) + "\" is not 4 digits");
    return std::nullopt;
  }
  if (!course || *course < 1 || *course > 10) {
    Refuse(whyNot, "course \"" + std::string(CourseCode(record)) + "\" is not a JRA course 01-10");
    return std::nullopt;
  }
  if (!meeting || *meeting < 1) {
    Refuse(whyNot, "meeting number \"" + std::string(MeetingNumber(record)) + "\" is not 01-99");
    return std::nullopt;
  }
  return PayoutFileNameOf(dataDir, year, *course, *meeting);
}

std::optional<fs::path> PayoutFileNameOf(const fs::path& dataDir, std::string_view year, int course,
                                         int meeting) {
  // The year becomes a folder name and part of the file name, so anything but four digits is
  // refused before the path is built.
  if (year.size() != 4 || !AllDigits(year)) return std::nullopt;
  if (course < 1 || course > 10 || meeting < 1 || meeting > 99) return std::nullopt;
  return StoreRoot(dataDir) / "H_DATA" / std::string(year) /
         ("HR" + std::string(year) + SmallHex(course) + SmallHex(meeting));
}

bool WritePayout(const fs::path& dataDir, std::string_view record, const fs::path& fileName,
                 StoreReport* report) {
  StoreBatch batch(dataDir, report);
  const bool filed = batch.WritePayout(record, fileName);
  // The result is returned only after the flush, so a write that throws never reports the record
  // as filed.
  batch.Flush();
  return filed;
}

size_t PayoutSlot(int day, int race) {
  if (day < 1 || race < 1 || race > static_cast<int>(kRacesPerDay)) return std::string::npos;
  // Day 3, race 5 gives 2 * 12 + 4 = 28.
  return static_cast<size_t>(day - 1) * kRacesPerDay + static_cast<size_t>(race - 1);
}

std::vector<std::string> ReadPayoutLines(const fs::path& fileName) {
  const fs::path file = WithDat(fileName);
  const PathInfo status = Files().Info(file);
  // Only a file known to be missing counts as empty. A lookup that failed with an error goes on to
  // the throw below.
  if (status.kind == PathKind::Missing && status.error == 0) return {};
  if (status.kind != PathKind::File) {
    const std::string why = status.error != 0                 ? ErrorText(status.error)
                            : status.kind == PathKind::Folder ? ErrorText(EISDIR)
                                                              : std::string("not a plain file");
    throw KvError("Cannot read " + file.string() + " (" + why + ")");
  }
  const std::optional<std::string> bytes = ReadFileBytes(file);
  // The file was there a moment ago, so its absence now is an error and not an empty result.
  if (!bytes) throw KvError("Cannot read " + file.string() + " (" + ErrorText(ENOENT) + ")");
  return SplitLines(*bytes);
}

std::string ReadPayoutLine(const fs::path& fileName, int day, int race) {
  const size_t index = PayoutSlot(day, race);
  // Numbers outside the layout return before the file is touched, so they give "" even when the
  // file could not be read.
  if (index == std::string::npos) return "";
  std::vector<std::string> lines = ReadPayoutLines(fileName);
  return index < lines.size() ? std::move(lines[index]) : "";
}

std::vector<std::string> PayoutsWithoutAmount(std::string_view line) {
  std::vector<std::string> unpaid;
  // A line that is too short gives an empty list, just like a sound one; ParsePayouts tells the
  // two apart with nullopt.
  if (line.size() < kStoredBytes) return unpaid;
  ForEachCombination(
      line, [&](size_t type, int i, const BetLayout&, std::string_view, size_t amountAt) {
        if (!AllDigits(Field(line, amountAt, kAmountDigits))) {
          // Entries are numbered from 1 by their place in the record, with skipped entries counted
          // too.
          unpaid.push_back(std::string(kBetNames[type]) + " " + std::to_string(i + 1));
        }
      });
  return unpaid;
}

std::optional<RacePayouts> ParsePayouts(std::string_view line) {
  if (line.size() < kStoredBytes) return std::nullopt;
  RacePayouts payouts;
  ForEachCombination(line, [&](size_t type, int, const BetLayout& layout,
                               std::string_view combination, size_t amountAt) {
    // Nine digits are at most 999,999,999, which fits an int. An amount of all zeros is still
    // digits and gives an entry of 0 yen.
    const std::optional<int> yen = FieldDigits(line, amountAt, kAmountDigits);
    if (!yen) return;
    PaidEntry entry;
    entry.Yen = *yen;
    for (size_t n = 0; n < layout.numbers; ++n) {
      // Field positions count from 1: for "0312" with two digits per number, position 1 gives 3
      // and position 3 gives 12.
      entry.Numbers.push_back(
          FieldInt(combination, 1 + n * layout.digitsPerNumber, layout.digitsPerNumber));
    }
    payouts.Paid[type].push_back(std::move(entry));
  });
  for (size_t horse = 0; horse < payouts.Refunded.size(); ++horse) {
    payouts.Refunded[horse] = line[kRefundHorses - 1 + horse] == '1';
  }
  for (size_t bracket = 0; bracket < payouts.RefundedBrackets.size(); ++bracket) {
    payouts.RefundedBrackets[bracket] = line[kRefundBrackets - 1 + bracket] == '1';
  }
  return payouts;
}

}  // namespace kv
