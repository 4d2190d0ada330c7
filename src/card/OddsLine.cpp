/*
 * Reads a race's odds line from the store and turns it into the texts and colours of the odds
 * display. RaceOddsLine supplies the line, OddsStatusText reads its time stamp, and OddsField cuts
 * out one horse's field for OddsCell and OddsHintText. Both of these parse odds through
 * OddsTenths, so text that is not a number passes through unchanged.
 */
#include "card/OddsLine.h"

#include "store/JvRecord.h"
#include "store/OddsStore.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

constexpr size_t kTimeLength = 8;
constexpr size_t kFieldLength = 12;
constexpr size_t kOddsLength = 4;
constexpr int kMaxHorseNumber = 18;

// An odds field as a number of tenths: digits, leading blanks allowed; nullopt otherwise.
std::optional<int> OddsTenths(std::string_view odds) {
  const size_t first = odds.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view digits = odds.substr(first);
  if (!AllDigits(digits)) return std::nullopt;
  int value = 0;
  // No overflow check is needed while callers pass at most four characters; "  35" gives 35, and
  // "3 5" was already rejected above.
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string OneDecimal(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string OddsText(std::string_view odds) {
  const auto tenths = OddsTenths(odds);
  return tenths ? OneDecimal(*tenths) : std::string(odds);
}

}  // namespace

std::string RaceOddsLine(const std::filesystem::path& dataDir, const MeetingRace& race) {
  const std::string_view raceLine = race.RaceLine;
  const auto name = StoreFileName(dataDir, StoreFile::Odds, raceLine);
  const auto day = FieldDigits(raceLine, 24, 2);
  const auto raceNo = FieldDigits(raceLine, 26, 2);
  // The store is read only once file, day and race number are all known; any gap gives the filler
  // line, so callers always have a time stamp to read.
  if (!name || !day || !raceNo) return OddsFillerLine();
  std::string line = ReadOddsLine(*name, *day, *raceNo);
  return line.empty() ? OddsFillerLine() : line;
}

std::string OddsStatusText(std::string_view oddsLine) {
  const std::string_view time = oddsLine.substr(0, kTimeLength);
  if (time == "00000000") return "確定";
  // An empty or cut-off line also counts as unannounced, which keeps the substr calls below in
  // range; "10261435" gives "14:35 現在".
  if (time == std::string_view("        ") || time.size() < kTimeLength) return "未発表";
  return std::string(time.substr(4, 2)) + ":" + std::string(time.substr(6, 2)) + " 現在";
}

bool OddsUnannounced(std::string_view statusText) { return statusText == "未発表"; }

std::string OddsField(std::string_view oddsLine, int umaban) {
  if (umaban < 1 || umaban > kMaxHorseNumber) return "";
  // Fields follow the 8-character time: horse 1 starts at position 9, horse 18 at 213, ending at
  // 224.
  return std::string(
      Field(oddsLine, 9 + kFieldLength * static_cast<size_t>(umaban - 1), kFieldLength));
}

OddsCellLook OddsCell(std::string_view field) {
  const std::string_view win = field.substr(0, std::min(field.size(), kOddsLength));
  const auto tenths = OddsTenths(win);
  if (!tenths) return {std::string(win), std::nullopt};
  OddsCellLook look{OneDecimal(*tenths) + "  ", std::nullopt};
  const int v = *tenths;
  // Zero must leave before the bands, or it would take the favourite colour. The bands run
  // upwards: 29 is favourite, 30 short, 200 uncoloured.
  if (v == 0) return look;
  if (v < 30) {
    look.rgb = kOddsFavouriteRgb;
  } else if (v < 100) {
    look.rgb = kOddsShortRgb;
  } else if (v < 200) {
    look.rgb = kOddsMiddleRgb;
  }
  return look;
}

std::string OddsHintText(std::string_view statusText, std::string_view field) {
  if (OddsUnannounced(statusText) || field.size() != kFieldLength) return "";
  return "単勝   " + OddsText(field.substr(0, 4)) + "\n" + "複勝   " +
         OddsText(field.substr(4, 4)) + "-" + OddsText(field.substr(8, 4));
}

}  // namespace kv
