#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Records.h"

namespace kv {

// The meeting window's race grid keeps one text per course column and race row: race number,
// track code, distance, race type code, condition code and short race name, separated by commas
// (Shift-JIS, as the fields are cut from the race line). A race that was not read is ",,,,,".
inline constexpr std::string_view kEmptyRaceCell = ",,,,,";

// The race name as the grid shows it (Shift-JIS in and out): every half-width and full-width
// blank removed, then "ステークス" -> "Ｓ", "トロフィー" -> "Ｔ",
// "ワールドオールスタージョッキーズ" -> "ＷＡＳＪ" and "ワールドスーパージョッキーズシリーズ" ->
// "ＷＳＪＳ", each everywhere and in that order. Matches start on character boundaries only, so a
// trail byte is never taken for the start of a blank. A nameless race gives "".
std::string ShortRaceName(std::string_view raceName);

// The grid text of one race; kEmptyRaceCell when the race was not read (no RaceLine).
std::string RaceGridCell(const MeetingRace& race);

// A grid text split into its six fields. The short name takes everything after the fifth comma,
// so a comma inside a name does not shift the fields.
struct RaceCellFields {
  std::string_view RaceNo, TrackCode, Distance, RaceType, ClassCode, ShortName;
};
RaceCellFields SplitRaceCell(std::string_view cell);

// Colours are 0xRRGGBB.
inline constexpr uint32_t RgbValue(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}
inline constexpr uint32_t kHeadingColour = RgbValue(173, 216, 230);  // race numbers, headings

// The surface mark of a track code: 10-22 "芝" dark green, 23-26 and 29 "ダ" brown, 27-28 "サ"
// silver, 51-59 "障" grey; other codes no mark (empty text, colour 0). Mark texts are UTF-8.
struct SurfaceMark {
  std::string Text;
  uint32_t Colour = 0;
};
SurfaceMark SurfaceMarkOf(int trackCode);

// Race type text of the grid: 11 "サラ2歳", 12 "サラ3歳", 13 "サラ3歳上", 14 "サラ4歳上",
// 18 "障害3歳上", 19 "障害4歳上", 21-24 the same for "アラ"; other codes "" (UTF-8).
std::string GridRaceTypeText(std::string_view raceType);

// Everything one course cell paints, as UTF-8 texts: the mark (surface mark followed by the
// distance when it is above 0), drawn right-aligned in the left 45 pixels, and the race text
// drawn from 55 pixels on — the short race name, or for a nameless race the race type text
// followed by the class text. A cell of an unread race is Blank and paints nothing.
struct RaceCellPaint {
  bool Blank = true;
  std::string Mark;
  uint32_t MarkColour = 0;
  std::string Text;
};
RaceCellPaint PaintOfRaceCell(std::string_view cell);

// Pixel geometry of a course cell.
inline constexpr int kCellMarkWidth = 45;
inline constexpr int kCellTextLeft = 55;
inline constexpr int kCellInset = 2;

}  // namespace kv
