#pragma once

#include <string>
#include <vector>

#include "base/Records.h"

namespace kv {

// Moving the race card between the races and courses of the meeting day. A course slot is
// 1-based (the meeting window's column), a race index 0-based (race number - 1).

// `DayRaces`: one text per race of the day, the 0-based slot digit followed by the two-digit race
// number ("011" is race 11 of the first course); slots in order, races in order, only races that
// were read.
std::vector<std::string> DayRaces(const MeetingDay& day);

// The index of (slot, race index) in `dayRaces`, -1 when it is not there.
int DayRacePosition(const std::vector<std::string>& dayRaces, int courseSlot, int raceIndex);

// Slot and race index of the entry at `position`.
struct RacePlace {
  int CourseSlot = 0;
  int RaceIndex = 0;
};
RacePlace PlaceAt(const std::vector<std::string>& dayRaces, int position);

// Whether the race at (slot, race index) was read (it has a race record).
bool HasRace(const MeetingDay& day, int courseSlot, int raceIndex);

struct CardNavigationState {
  bool PrevRace = false;    // "前のレース"
  bool NextRace = false;    // "次のレース"
  bool PrevCourse = false;  // the race of the same number on the previous course
  bool NextCourse = false;  // the race of the same number on the next course
};
// The enabled states for the card's race. The next course also needs that course to hold the
// race of the same number, so that a course with fewer races is never stepped onto an empty one.
CardNavigationState NavigationOf(const MeetingDay& day, const std::vector<std::string>& dayRaces,
                                 int position, int courseSlot, int raceIndex);

}  // namespace kv
