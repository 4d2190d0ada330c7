#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class StoreReport;

// The payouts of JRA races ("HR" records of data kind 2 and 7), kept in a file kind of our own
// beside the results: H_DATA/yyyy/HR yyyy c k.dat, one line per race slot exactly as SR, line
// (day - 1) x 12 + (race - 1), a line being the 717 bytes of the record without CR LF. The same
// rules as SR: RaceKey, padding to whole days, a stored line replaced by a record as new or
// newer. Layout in docs/store-format.md. Only the backtest reads these files.

// The payout file of a record (name WITHOUT ".dat", the form the writers take), built only from
// checked fields: year four digits, JRA course 01-10, meeting number digits other than 00.
// nullopt, with the reason in `whyNot`, for a record that fails.
std::optional<std::filesystem::path> PayoutFileName(const std::filesystem::path& dataDir,
                                                    std::string_view record,
                                                    std::string* whyNot = nullptr);
// The same by its parts: year "yyyy", course 1-10, meeting 1-99.
std::optional<std::filesystem::path> PayoutFileNameOf(const std::filesystem::path& dataDir,
                                                      std::string_view year, int course,
                                                      int meeting);

// Files one payout record into its file (name without ".dat") by load, file and atomic replace;
// an import uses StoreBatch::WritePayout, which writes each file once. Returns false, reports and
// changes nothing for a refused record (too short, a line break inside, a creation date that is
// not a date, day or race out of the layout, a name outside the store). Throws KvError when the
// file is held too long by another process, cannot be read or cannot be written (a missing year
// folder: the caller creates it).
bool WritePayout(const std::filesystem::path& dataDir, std::string_view record,
                 const std::filesystem::path& fileName, StoreReport* report = nullptr);

// The stored line of day `day`, race `race` of a payout file (name without ".dat"); "" when the
// file is missing, shorter or the slot empty. Throws KvError when the file exists but cannot be
// read: a backtest must not take an unreadable file for races without payouts.
std::string ReadPayoutLine(const std::filesystem::path& fileName, int day, int race);
// Every line of a payout file (name without ".dat"); empty when it is missing. Throws as above.
std::vector<std::string> ReadPayoutLines(const std::filesystem::path& fileName);
// The line index of day `day`, race `race`; npos for numbers outside the layout.
size_t PayoutSlot(int day, int race);

// The bet types of a payout record, in record order.
enum class BetType {
  Win,              // 単勝
  Place,            // 複勝
  BracketQuinella,  // 枠連
  Quinella,         // 馬連
  QuinellaPlace,    // ワイド
  Exacta,           // 馬単
  Trio,             // 三連複
  Trifecta,         // 三連単
};
inline constexpr int kBetTypeCount = 8;

// One paid combination: horse numbers (brackets for BracketQuinella) in the record's order, and
// the payout in yen for a 100-yen stake.
struct PaidEntry {
  std::vector<int> Numbers;
  long long Yen = 0;
};

// What a stored payout line says. An entry is present when its combination field is all digits
// and not all zeros; dead heats give more than one entry of a bet type.
struct RacePayouts {
  std::array<std::vector<PaidEntry>, kBetTypeCount> Paid;
  std::array<bool, 28> Refunded{};         // by horse number - 1: scratched or excluded, refunded
  std::array<bool, 8> RefundedBrackets{};  // by bracket - 1: bracket quinella stakes refunded
};

// The payouts of a stored line (or a whole record); nullopt when it is too short to be one.
std::optional<RacePayouts> ParsePayouts(std::string_view line);

// The paid combinations of a stored line whose amount is not nine digits, which ParsePayouts
// passes over as unpaid: "trifecta 2" for the second trifecta entry. Empty for a sound line.
std::vector<std::string> PayoutsWithoutAmount(std::string_view line);

}  // namespace kv
