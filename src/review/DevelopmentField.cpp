/*
 * Assembles everything shown for one past race from stored result lines. ReadDevelopmentRace takes
 * the race key from the run, fetches runner and race lines by slot for JRA courses or by key
 * search elsewhere, and hands them on. FieldRows parses and orders the runners, and its rows must
 * exist before the winner and the averages are taken from them. Field positions count from 1, and
 * runner lines are views into the source files until ReadFieldRunner copies their texts.
 */
#include "review/DevelopmentField.h"

#include <cstdio>
#include <map>

#include "base/CodeTables.h"
#include "card/IndexMath.h"
#include "position/PositionLine.h"
#include "review/ReviewStyle.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// The abnormality group of a runner without a final position, in listing order.
int AbnormalityGroup(int32_t abnormality) {
  // The result indexes the five-element `groups` array in FieldRows, so it must stay within 0-4;
  // unknown codes share the last group.
  switch (abnormality) {
    case 1:
      return 0;
    case 2:
    case 3:
      return 1;
    case 4:
      return 2;
    case 5:
      return 3;
    default:
      return 4;
  }
}

// Searches upward for a free slot: positions 3, 3 and 5 take slots 3, 4 and 5. With equal
// positions the earlier line keeps the lower slot.
void Place(std::map<int32_t, FieldRunner>& slots, int32_t slot, FieldRunner row) {
  while (slots.count(slot) != 0) ++slot;
  slots.emplace(slot, std::move(row));
}

// Anything but two digits counts as course 0 and fails the range: "05" passes, "A4" does not.
bool IsJraCourseCode(std::string_view code) {
  const int course = AllDigits(code) && code.size() == 2 ? FieldInt(code, 1, 2) : 0;
  return course >= 1 && course <= 10;
}

// ReadDevelopmentRace treats a code that fails both this test and the JRA one as overseas.
bool IsLocalCourseCode(std::string_view code) {
  const int course = AllDigits(code) && code.size() == 2 ? FieldInt(code, 1, 2) : 0;
  return course >= 30 && course <= 61;
}

std::string WithoutBlanks(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

std::string TwoDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Copies the names into strings, so the row stays usable after the line it was read from is gone.
FieldRunner ReadFieldRunner(std::string_view line) {
  FieldRunner row;
  row.Abnormality = FieldInt(line, 332, 1);
  row.ArrivalOrder = FieldInt(line, 333, 2);
  row.Finish = FieldInt(line, 335, 2);
  row.Waku = FieldInt(line, 28, 1);
  row.Umaban = FieldInt(line, 29, 2);
  row.HorseName = std::string(Field(line, 41, 36));
  row.Jockey = std::string(Field(line, 307, 8));
  row.RunTime = TimeTenths(Field(line, 339, 4));
  return row;
}

std::vector<FieldRunner> FieldRows(const std::vector<std::string_view>& runnerLines, bool jraCourse,
                                   std::string_view positionLine, int32_t distance) {
  // The map iterates by ascending slot, which gives the grid order without a sort and closes gaps
  // in the numbering.
  std::map<int32_t, FieldRunner> slots;
  std::vector<FieldRunner> groups[5];
  for (std::string_view line : runnerLines) {
    if (line.empty()) continue;
    FieldRunner row = ReadFieldRunner(line);
    // Runners without a final position never reach the slots, so they cannot push a finisher down.
    if (row.Finish <= 0) {
      groups[AbnormalityGroup(row.Abnormality)].push_back(std::move(row));
      continue;
    }
    if (!jraCourse) {
      // Off the JRA both order fields hold the final position, and distance and speed keep their
      // zeros.
      row.ArrivalOrder = row.Finish;
      const int32_t slot = row.Finish;
      Place(slots, slot, std::move(row));
      continue;
    }
    row.RunDistance =
        positionLine.empty() ? distance : PositionRunDistance(positionLine, row.Umaban);
    // RunTime is in tenths of a second and a minute has 600 of them: 2400 m in 1440 tenths gives
    // 2400 * 600 / 1440 = 1000 m per minute. A missing time gives 0 instead of a division by zero.
    row.Speed = row.RunTime < 1 ? 0.0 : row.RunDistance * 600.0 / row.RunTime;
    const int32_t slot = row.ArrivalOrder;
    Place(slots, slot, std::move(row));
  }
  std::vector<FieldRunner> rows;
  for (auto& [slot, row] : slots) rows.push_back(std::move(row));
  for (auto& group : groups) {
    for (auto& row : group) rows.push_back(std::move(row));
  }
  return rows;
}

FieldAverages ComputeFieldAverages(const std::vector<FieldRunner>& rows) {
  FieldAverages averages;
  double distance = 0;
  double speed = 0;
  double best = 0;
  int count = 0;
  for (const FieldRunner& row : rows) {
    // A row without a time would pull the averages towards zero, so it counts in neither sum nor
    // divisor.
    if (row.RunTime <= 0) continue;
    distance += row.RunDistance;
    speed += row.Speed;
    // The first timed row sets the best speed whatever its value; later rows must exceed it.
    if (count == 0 || row.Speed > best) best = row.Speed;
    ++count;
  }
  // Leaves the default "-" texts in place and avoids dividing by zero.
  if (count == 0) return averages;
  averages.Distance = distance / count;
  averages.Speed = speed / count;
  averages.DistanceText = TwoDecimals(averages.Distance);
  averages.SpeedText = TwoDecimals(averages.Speed);
  averages.BestSpeedText = TwoDecimals(best);
  return averages;
}

// The ranges do not overlap. Codes such as 30 or 60 match none and leave CourseText without a
// track part.
std::string TrackText(int32_t track) {
  if (track == 10) return "芝(直)";
  if (track >= 11 && track <= 16) return "芝(左)";
  if (track >= 17 && track <= 22) return "芝(右)";
  if (track == 23 || track == 25) return "ダ(左)";
  if (track == 24 || track == 26) return "ダ(右)";
  if (track == 27) return "サ(左)";
  if (track == 28) return "サ(右)";
  if (track == 29) return "ダ(直)";
  if (track >= 51 && track <= 59) return "障害";
  return "";
}

DevelopmentHeader DevelopmentHeaderOf(std::string_view raceLine) {
  DevelopmentHeader header;
  // The date, course and race number sit at positions 12-27. A key preceded by eleven blanks has
  // them at the same places, so it can stand in for a full race line here.
  const std::string_view courseCode = Field(raceLine, 20, 2);
  const std::string year(Field(raceLine, 12, 4));
  const std::string courseName = CourseName(courseCode);
  const std::string raceName = NameWithoutBlanks(Field(raceLine, 33, 60));
  // Meeting, day and race number are written only for a numeric course code. FieldInt drops
  // leading zeros, so "02", "03" and "11" read "2回3日11Ｒ".
  if (courseCode.size() == 2 && AllDigits(courseCode)) {
    header.Caption = year + courseName + std::to_string(FieldInt(raceLine, 22, 2)) + "回" +
                     std::to_string(FieldInt(raceLine, 24, 2)) + "日" +
                     std::to_string(FieldInt(raceLine, 26, 2)) + "Ｒ" + " " + raceName;
  } else {
    header.Caption = year + raceName + "（" + courseName + "）";
  }
  // Narrower than the digit test above: course "44" gets the numbered caption but is not a JRA
  // course.
  header.JraCourse = IsJraCourseCode(courseCode);
  // A line too short to hold the whole date leaves DateText empty.
  if (Field(raceLine, 12, 8).size() == 8) {
    header.DateText = year + "年" + std::to_string(FieldInt(raceLine, 16, 2)) + "月" +
                      std::to_string(FieldInt(raceLine, 18, 2)) + "日";
  }
  header.CourseText =
      courseName + TrackText(FieldInt(raceLine, 706, 2)) + std::string(Field(raceLine, 698, 4));
  const std::string kind = WithoutBlanks(Field(raceLine, 710, 2));
  // A blank field adds no empty brackets.
  if (!kind.empty()) header.CourseText += "[" + kind + "]";
  return header;
}

DevelopmentRace ReadDevelopmentRace(const PastRun& run, const CardSources& sources) {
  DevelopmentRace race;
  // Eight date digits and two each for course, meeting, day and race number make 16 characters.
  race.RaceKey = run.RunKey.substr(0, 16);
  if (auto line = sources.PositionLine(race.RaceKey)) race.PositionLine = std::string(*line);
  // `key`, `year` and `courseCode` are views into race.RaceKey, which must not change while they
  // are in use.
  const std::string_view key = race.RaceKey;
  const std::string_view year = Field(key, 1, 4);
  const std::string_view courseCode = Field(key, 9, 2);
  const bool jra = IsJraCourseCode(courseCode);
  std::vector<std::string_view> runners;
  if (jra) {
    const int course = FieldInt(key, 9, 2);
    const int kai = FieldInt(key, 11, 2);
    const int nichi = FieldInt(key, 13, 2);
    const int raceNo = FieldInt(key, 15, 2);
    // The slot numbers are computed only for a valid day and race number, so a malformed key reads
    // no lines and leaves the field empty.
    if (ValidSlot(nichi, raceNo)) {
      if (const CachedLineFile* su = sources.MeetingFile(false, year, course, kai)) {
        const size_t first = RunnerSlot(nichi, raceNo);
        // A race owns 18 consecutive lines from its first slot; FieldRows skips the empty ones of
        // a smaller field.
        for (size_t i = 0; i < 18; ++i) runners.push_back(su->Line(first + i));
      }
      if (const CachedLineFile* sr = sources.MeetingFile(true, year, course, kai)) {
        race.RaceLine = std::string(sr->Line(RaceSlot(nichi, raceNo)));
      }
    }
  } else {
    const bool overseas = !IsLocalCourseCode(courseCode);
    if (const CachedLineFile* file = sources.OtherFile(false, overseas, year, courseCode)) {
      // These files are not addressed by slot, so each line is compared with the key, which starts
      // at position 12.
      for (size_t i = 0; file->HasLine(i); ++i) {
        std::string_view line = file->Line(i);
        if (Field(line, 12, 16) == key) runners.push_back(line);
      }
    }
    if (const CachedLineFile* file = sources.OtherFile(true, overseas, year, courseCode)) {
      race.RaceLine = std::string(file->FindByRaceKey(key));
    }
  }
  race.Rows = FieldRows(runners, jra, race.PositionLine, run.Distance);
  // At JRA courses this is the first horse across the line, which need not be the one with final
  // position 1.
  if (!race.Rows.empty()) race.WinnerUmaban = race.Rows.front().Umaban;
  race.Averages = ComputeFieldAverages(race.Rows);
  // Without the race record the header still names the race from its key.
  race.Header = DevelopmentHeaderOf(race.RaceLine.empty() ? std::string(11, ' ') + race.RaceKey
                                                          : std::string_view(race.RaceLine));
  return race;
}

}  // namespace kv
