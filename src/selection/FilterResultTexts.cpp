/*
 * Builds the strings that present a race's filter matches. The panel text takes its condition from
 * the race key that the matching itself uses, so a stakes race appears there under the key's
 * condition and not under its class code. The lookups are pure functions of a code, and a code
 * they don't list gives a blank instead of an error.
 */
#include "selection/FilterResultTexts.h"

#include "base/CodeTables.h"
#include "selection/MatchFilters.h"
#include "store/JvRecord.h"

namespace kv {

std::string FilterResultCaption(const MeetingRace& race) {
  return CourseName(race.CourseCode) + " " + std::to_string(FieldInt(race.RaceNo, 1, 2)) +
         "Ｒ の注目馬";
}

std::string FilterSurfaceMark(int trackCode) {
  if (trackCode >= 10 && trackCode <= 22) return "芝";
  if ((trackCode >= 23 && trackCode <= 26) || trackCode == 29) return "ダ";
  if (trackCode == 27 || trackCode == 28) return "サ";
  if (trackCode >= 51 && trackCode <= 59) return "障";
  return " ";
}

std::string FilterRaceTypeText(int raceType) {
  switch (raceType) {
    case 11:
      return "サラ系２歳";
    case 12:
      return "サラ系３歳";
    case 13:
      return "サラ系３歳上";
    case 14:
      return "サラ系４歳上";
    case 18:
      return "障害３歳上";
    case 19:
      return "障害４歳上";
    case 21:
      return "アラ系２歳";
    case 22:
      return "アラ系３歳";
    case 23:
      return "アラ系３歳上";
    case 24:
      return "アラ系４歳上";
    default:
      return "　";
  }
}

std::string FilterConditionText(int condition) {
  const std::string_view special = SpecialConditionName(condition);
  if (!special.empty()) return std::string(special);
  if (condition == 0) return "　";
  if (condition == 1000) return "重賞";
  // The number counts hundreds: 5 gives "500万下".
  return std::to_string(condition) + "00万下";
}

std::string FilterConditionPanelText(const MeetingRace& race) {
  const std::string key = FilterRaceKey(race);
  // The condition is the key's last four characters, so it starts at 1-based position size - 3: 11
  // in a 14-character key. The size test keeps the unsigned subtraction from wrapping on a shorter
  // key.
  const int condition = key.size() >= 4 ? FieldInt(key, key.size() - 3, 4, 0) : 0;
  return "   抽出条件  :  " + CourseName(race.CourseCode) + " " +
         FilterSurfaceMark(FieldInt(race.TrackCode, 1, 2, 0)) + race.Distance + " " +
         FilterRaceTypeText(FieldInt(race.RaceType, 1, 2, 0)) + " " +
         FilterConditionText(condition);
}

std::string FilterResultLabel(const std::vector<std::string>& numbers) {
  if (numbers.empty()) return "該当なし";
  std::string text;
  for (const std::string& number : numbers) {
    if (!text.empty()) text += " , ";
    text += number;
  }
  return text;
}

}  // namespace kv
