#pragma once

#include <filesystem>
#include <string_view>

#include "base/Records.h"

namespace kv {

// Where a race of the results stands on its meeting day: the 0-based course of
// MeetingDay.Courses and the race number 1-12; CourseIndex -1 when it cannot be opened.
struct RacePlace {
  int CourseIndex = -1;
  int RaceNo = 0;
};

// Loads the meeting day of `raceKey` (a RaceKey, or a RunKey: its first 16 characters) into
// `day` as the meeting selection would: Line from the year's meeting-day list, ListLength and
// ListPos in that list newest first, ParseMeetingDay and LoadMeetingDay. `day` is left alone and
// CourseIndex is -1 when the store has no such day, course or stored race.
RacePlace LoadDayOfRace(const std::filesystem::path& dataDir, std::string_view raceKey,
                        MeetingDay& day);

// The runner (0-based in race.Horses) with this registration number, -1 when none has it.
int RunnerIndexOf(const MeetingRace& race, std::string_view regNo);

}  // namespace kv
