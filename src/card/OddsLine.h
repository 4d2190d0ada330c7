#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Records.h"

namespace kv {

// What the race card shows of a race's win and place odds: the race's line of its meeting's odds
// file (store/OddsStore.h, docs/store-format.md), 224 characters — the announcement time MMDDhhmm
// ("00000000" for final odds, 8 blanks while none are out) and, for horse number n = 1-18, the win
// odds and the lower and upper place odds, four digits each in tenths. Texts of our own are UTF-8;
// the odds fields are ASCII as the record carried them.

// The odds line of `race` (its RaceLine names year, course, meeting, day and race) from the store
// under `dataDir` (ProgramContext::DataDir); the filler line (8 blanks, 216 "0") when the file or
// the line is missing, or when the race line cannot name an odds file.
std::string RaceOddsLine(const std::filesystem::path& dataDir, const MeetingRace& race);

// The odds panel's status text: "確定" for final odds (the line begins with "00000000"), "未発表"
// when no odds are out (8 blanks), otherwise the announcement's hours and minutes, "14:35 現在".
std::string OddsStatusText(std::string_view oddsLine);

// True for the status of a race without odds yet; the odds hint stays off then.
bool OddsUnannounced(std::string_view statusText);

// The 12 characters of horse number `umaban` (1-18): win, place lower, place upper odds. Empty
// for a number outside 1-18 or a line too short to hold it.
std::string OddsField(std::string_view oddsLine, int umaban);

// How the odds column draws a field: its text right-aligned and its text colour.
struct OddsCellLook {
  std::string text;
  // 0xRRGGBB, or nullopt for the grid's normal text colour.
  std::optional<uint32_t> rgb;
};

inline constexpr uint32_t kOddsFavouriteRgb = 0xDC143C;  // win odds below 3.0
inline constexpr uint32_t kOddsShortRgb = 0x0000CD;      // below 10.0
inline constexpr uint32_t kOddsMiddleRgb = 0x006400;     // below 20.0

// The odds cell of a field: the win odds v (the first four characters, tenths) as v / 10 with one
// decimal followed by two blanks ("2.9  "), coloured by v: below 30 RGB(220,20,60), below 100
// RGB(0,0,205), below 200 RGB(0,100,0), otherwise and for 0 the normal colour. Win odds that are
// not a number ("----", "****") are drawn as they are, in the normal colour.
OddsCellLook OddsCell(std::string_view field);

// The hint over an odds cell: "単勝   " + win + "\n" + "複勝   " + lower + "-" + upper, each
// four-character field as v / 10 with one decimal when it is a number, else as it is. Empty when
// no hint shows: the status is "未発表" or the field is not 12 characters long.
std::string OddsHintText(std::string_view statusText, std::string_view field);

}  // namespace kv
