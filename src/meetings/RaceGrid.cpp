/*
 * Packs a race into one comma-separated text and later turns that text into what a grid cell
 * paints. Packing shortens the name and keeps the fields in Shift-JIS; painting splits the text at
 * the same commas, derives mark, colour and text from the codes, and converts the name to UTF-8
 * only then. The field order must therefore agree between RaceGridCell and SplitRaceCell.
 */
#include "meetings/RaceGrid.h"

#include <array>
#include <utility>

#include "base/CodeTables.h"
#include "platform/ShiftJis.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {

namespace {

// Bytes of the Shift-JIS character that starts with `lead`.
size_t SjisCharLength(unsigned char lead) {
  // Half-width katakana (0xA1-0xDF) lie between the two lead ranges and count as one byte.
  return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

// Replaces every occurrence of `from` that starts on a character boundary.
std::string ReplaceAllSjis(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // `from` must not be empty, or i would stop advancing here.
    if (text.substr(i, from.size()) == from) {
      out.append(to);
      i += from.size();
      continue;
    }
    // Stepping by whole characters matters for the full-width blank 0x81 0x40: a trail byte 0x81
    // followed by "@" looks the same. The limit handles a two-byte character cut off at the end.
    const size_t n = std::min(SjisCharLength(static_cast<unsigned char>(text[i])), text.size() - i);
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

struct Replacement {
  std::string From, To;
};

// In the order they are applied; the first two remove the blanks.
const std::vector<Replacement>& NameReplacements() {
  static const std::vector<Replacement> table = [] {
    const std::array<std::pair<const char*, const char*>, 6> utf8{{
        {" ", ""},
        {"\u3000", ""},
        {"ステークス", "Ｓ"},
        {"トロフィー", "Ｔ"},
        {"ワールドオールスタージョッキーズ", "ＷＡＳＪ"},
        {"ワールドスーパージョッキーズシリーズ", "ＷＳＪＳ"},
    }};
    std::vector<Replacement> sjis;
    // The search texts are converted to Shift-JIS once, because names are compared byte by byte in
    // that encoding.
    for (const auto& [from, to] : utf8) sjis.push_back({Utf8ToSjis(from), Utf8ToSjis(to)});
    return sjis;
  }();
  return table;
}

}  // namespace

std::string ShortRaceName(std::string_view raceName) {
  std::string name(raceName);
  for (const Replacement& r : NameReplacements()) name = ReplaceAllSjis(name, r.From, r.To);
  return name;
}

std::string RaceGridCell(const MeetingRace& race) {
  if (race.RaceLine.empty()) return std::string(kEmptyRaceCell);
  std::string cell;
  for (const std::string* field :
       {&race.RaceNo, &race.TrackCode, &race.Distance, &race.RaceType, &race.ClassCode}) {
    cell += *field;
    cell += ',';
  }
  cell += ShortRaceName(race.RaceName);
  return cell;
}

RaceCellFields SplitRaceCell(std::string_view cell) {
  std::array<std::string_view, 6> parts;
  // Five rounds leave everything after the fifth comma for the name: "11,17,1800,13,,A,B" gives
  // the name "A,B". If a comma is missing, the current field takes the rest and the later ones
  // stay empty. The parts are views into the caller's text, which must outlive them.
  for (size_t i = 0; i < 5; ++i) {
    const size_t comma = cell.find(',');
    if (comma == std::string_view::npos) {
      parts[i] = cell;
      cell = {};
      break;
    }
    parts[i] = cell.substr(0, comma);
    cell.remove_prefix(comma + 1);
  }
  parts[5] = cell;
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

SurfaceMark SurfaceMarkOf(int trackCode) {
  if (trackCode >= 10 && trackCode <= 22) return {"芝", RgbValue(0, 85, 46)};
  if ((trackCode >= 23 && trackCode <= 26) || trackCode == 29) return {"ダ", RgbValue(120, 60, 29)};
  if (trackCode == 27 || trackCode == 28) return {"サ", RgbValue(192, 192, 192)};
  if (trackCode >= 51 && trackCode <= 59) return {"障", RgbValue(128, 128, 128)};
  return {};
}

std::string GridRaceTypeText(std::string_view raceType) {
  static const std::array<std::pair<int, const char*>, 10> table{{
      {11, "サラ2歳"},
      {12, "サラ3歳"},
      {13, "サラ3歳上"},
      {14, "サラ4歳上"},
      {18, "障害3歳上"},
      {19, "障害4歳上"},
      {21, "アラ2歳"},
      {22, "アラ3歳"},
      {23, "アラ3歳上"},
      {24, "アラ4歳上"},
  }};
  const int code = FieldInt(raceType, 1, raceType.size());
  for (const auto& [value, text] : table) {
    if (value == code) return text;
  }
  return {};
}

RaceCellPaint PaintOfRaceCell(std::string_view cell) {
  RaceCellPaint paint;
  if (cell.empty() || cell == kEmptyRaceCell) return paint;
  const RaceCellFields fields = SplitRaceCell(cell);
  paint.Blank = false;
  const SurfaceMark mark = SurfaceMarkOf(FieldInt(fields.TrackCode, 1, fields.TrackCode.size()));
  paint.Mark = mark.Text;
  paint.MarkColour = mark.Colour;
  const int distance = FieldInt(fields.Distance, 1, fields.Distance.size());
  // Track code 17 and distance 1800 give "芝1800"; an unknown code with a distance gives the bare
  // number in colour 0.
  if (distance > 0) paint.Mark += std::to_string(distance);
  if (!fields.ShortName.empty()) {
    paint.Text = SjisToUtf8(fields.ShortName);
  } else {
    paint.Text = GridRaceTypeText(fields.RaceType) + ConditionName(fields.ClassCode);
  }
  return paint;
}

}  // namespace kv
