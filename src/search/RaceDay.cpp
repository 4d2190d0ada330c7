/*
 * Turns a race key into a place on a loaded meeting day. LoadDayOfRace checks the key, finds its
 * day in the year's list, parses and loads that day, then looks for the course by its slot text.
 * RunnerIndexOf finds a horse within one race of such a day.
 */
#include "search/RaceDay.h"

#include <string>
#include <vector>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingSelection.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// The slot text a meeting day gives the course of a race: course, 回 and 日目 as hexadecimal.
std::string SlotOf(std::string_view raceKey) {
  // A key with course 05, 回 03 and 日目 08 gives "538"; course 10 gives the digit A. A part outside
  // 1-15 has no single digit, so the slot is empty and LoadDayOfRace stops.
  static const char kHex[] = "0123456789ABCDEF";
  std::string slot;
  for (const size_t pos : {9, 11, 13}) {
    const int value = FieldInt(raceKey, pos, 2, -1);
    if (value < 1 || value > 15) return "";
    slot += kHex[value];
  }
  return slot;
}

}  // namespace

RacePlace LoadDayOfRace(const std::filesystem::path& dataDir, std::string_view raceKey,
                        MeetingDay& day) {
  RacePlace place;
  const std::string slot = SlotOf(raceKey);
  const int raceNo = FieldInt(raceKey, 15, 2);
  if (raceKey.size() < 16 || slot.empty() || raceNo < 1 || raceNo > 12) return place;
  std::vector<std::string> ascending;
  EntriesFiles(dataDir).ListMeetingDays(ascending, raceKey.substr(0, 4));
  const std::vector<std::string> days = NewestFirst(std::move(ascending));
  // Filled here and moved into `day` only on a match, so each early return leaves the caller's day
  // as it was.
  MeetingDay loaded;
  for (size_t i = 0; i < days.size(); ++i) {
    if (Field(days[i], 1, 8) != raceKey.substr(0, 8)) continue;
    loaded.Line = days[i];
    loaded.ListLength = static_cast<int>(days.size());
    loaded.ListPos = static_cast<int>(i);
  }
  if (loaded.Line.empty() || !ParseMeetingDay(loaded)) return place;
  LoadMeetingDay(dataDir, loaded);
  for (size_t c = 0; c < loaded.Courses.size(); ++c) {
    const MeetingCourse& course = loaded.Courses[c];
    if (course.Slot != slot || course.Races[static_cast<size_t>(raceNo - 1)].RaceLine.empty()) {
      continue;
    }
    day = std::move(loaded);
    place.CourseIndex = static_cast<int>(c);
    place.RaceNo = raceNo;
    return place;
  }
  return place;
}

int RunnerIndexOf(const MeetingRace& race, std::string_view regNo) {
  if (!race.Horses) return -1;
  for (size_t i = 0; i < race.Horses->size(); ++i) {
    if ((*race.Horses)[i].HorseId == regNo) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kv
