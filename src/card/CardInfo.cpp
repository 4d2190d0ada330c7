/*
 * Builds the card's header texts and colours from a race's stored codes, converting Shift-JIS
 * names to UTF-8 on the way. CardInfoOf and CardStatusText read the track code through the same
 * helper, so surface name, letter and colour follow one number. GoingPanelOf stands apart and
 * depends only on its argument.
 */
#include "card/CardInfo.h"

#include "base/CodeTables.h"
#include "card/IndexMath.h"
#include "platform/ShiftJis.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

constexpr uint32_t kTurf = 0x7EBEAB;
constexpr uint32_t kDirt = 0xCDBB90;
constexpr uint32_t kSilver = 0xC0C0C0;

int TrackOf(const MeetingRace& race) { return FieldInt(race.TrackCode, 1, 2); }

std::string SurfaceName(int track) {
  if (IsTurfTrack(track)) return "芝";
  if (IsDirtTrack(track)) return "ダート";
  if (track == 27 || track == 28) return "サンド";
  if (track >= 51 && track <= 59) return "障害";
  return "";
}

// An unknown code gives a blank rather than an empty text, so the status text then has two blanks
// before the distance.
std::string SurfaceLetter(int track) {
  if (IsTurfTrack(track)) return "芝";
  if (IsDirtTrack(track)) return "ダ";
  if (track == 27 || track == 28) return "サ";
  if (track >= 51 && track <= 59) return "障";
  return " ";
}

std::string Caption(const MeetingRace& race) {
  const std::string name = WithoutBlanks(SjisToUtf8(race.RaceName));
  const std::string course = CourseName(race.CourseCode);
  // A numeric course code gives the form with meeting, day and race number. Any other code,
  // including an empty one, gives the form with the course name in brackets.
  if (AllDigits(race.CourseCode) && !race.CourseCode.empty()) {
    return race.Year + course + std::to_string(race.Kai) + "回" + std::to_string(race.Nichi) +
           "日" + std::to_string(FieldInt(race.RaceNo, 1, 2)) + "Ｒ" + " " + name;
  }
  return race.Year + name + "（" + course + "）";
}

}  // namespace

CardInfo CardInfoOf(const MeetingRace& race) {
  CardInfo info;
  info.Caption = Caption(race);
  const int track = TrackOf(race);
  info.Surface = SurfaceName(track) + " " + std::to_string(FieldInt(race.Distance, 1, 4));
  const std::string kind = WithoutBlanks(SjisToUtf8(race.CourseKind));
  if (!kind.empty()) info.Surface += " (" + kind + ")";
  // Silver covers whatever is neither turf nor dirt: codes 27 and 28, jump races and unknown
  // codes.
  info.SurfaceRgb = IsTurfTrack(track) ? kTurf : IsDirtTrack(track) ? kDirt : kSilver;
  info.Conditions = ConditionName(race.ClassCode) + "  " + RaceTypeName(race.RaceType) + "  " +
                    RaceSymbolText(race.RaceSymbol) + "  " + WeightRuleName(race.WeightType) +
                    "  " + GradeLabel(race.Grade);
  const std::string start = race.StartTime;
  // "1545" becomes "15:45"; a text under four characters is kept as it is.
  info.StartTime =
      (start.size() >= 4 ? start.substr(0, 2) + ":" + start.substr(2) : start) + "発走";
  info.OddsEnabled = DataKind(race.RaceLine) != "1";
  return info;
}

std::string CardStatusText(const MeetingRace& race) {
  const int track = TrackOf(race);
  return CourseName(race.CourseCode) + " " + SurfaceLetter(track) +
         std::to_string(FieldInt(race.Distance, 1, 4)) + "  " + ConditionName(race.ClassCode);
}

GoingPanel GoingPanelOf(int going) {
  switch (going) {
    case 1:
      return {true, "良", GoingPanel::Colour::Light3D, 0};
    case 2:
      return {true, "稍", GoingPanel::Colour::InactiveCaptionGradient, 0};
    case 3:
      return {true, "重", GoingPanel::Colour::Rgb, 0xA6CAF0};
    case 4:
      return {true, "不", GoingPanel::Colour::Rgb, 0x00FFFF};
    default:
      // The default panel has Visible false, which hides it.
      return {};
  }
}

}  // namespace kv
