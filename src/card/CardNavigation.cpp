/*
 * Lists the day's races that were read as short texts and finds the card's neighbours by position
 * in that list. DayRaces writes the entries, DayRacePosition looks one up and PlaceAt decodes it,
 * so all three must agree on the format.
 */
#include "card/CardNavigation.h"

#include <cstdio>

namespace kv {

bool HasRace(const MeetingDay& day, int courseSlot, int raceIndex) {
  // The bounds are checked before indexing, so callers may pass a neighbouring slot that does not
  // exist.
  if (courseSlot < 1 || courseSlot > static_cast<int>(day.Courses.size())) return false;
  if (raceIndex < 0 || raceIndex >= 12) return false;
  const MeetingRace& race =
      day.Courses[static_cast<size_t>(courseSlot - 1)].Races[static_cast<size_t>(raceIndex)];
  return !race.RaceNo.empty() && !race.RaceLine.empty();
}

std::vector<std::string> DayRaces(const MeetingDay& day) {
  std::vector<std::string> races;
  // Ten slots at most keep the slot a single digit, which PlaceAt relies on.
  for (size_t slot = 0; slot < day.Courses.size() && slot < 10; ++slot) {
    for (int index = 0; index < 12; ++index) {
      if (!HasRace(day, static_cast<int>(slot) + 1, index)) continue;
      char text[8];
      std::snprintf(text, sizeof text, "%zu%02d", slot, index + 1);
      races.emplace_back(text);
    }
  }
  return races;
}

int DayRacePosition(const std::vector<std::string>& dayRaces, int courseSlot, int raceIndex) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%02d", courseSlot - 1, raceIndex + 1);
  for (size_t i = 0; i < dayRaces.size(); ++i) {
    if (dayRaces[i] == text) return static_cast<int>(i);
  }
  return -1;
}

RacePlace PlaceAt(const std::vector<std::string>& dayRaces, int position) {
  // The default place has slot 0, which HasRace rejects.
  if (position < 0 || position >= static_cast<int>(dayRaces.size())) return {};
  const std::string& entry = dayRaces[static_cast<size_t>(position)];
  // "011" gives slot 1 and race index 10.
  return {entry[0] - '0' + 1, std::stoi(entry.substr(1)) - 1};
}

CardNavigationState NavigationOf(const MeetingDay& day, const std::vector<std::string>& dayRaces,
                                 int position, int courseSlot, int raceIndex) {
  CardNavigationState state;
  const int count = static_cast<int>(dayRaces.size());
  state.PrevRace = position > 0;
  // A position of -1, meaning the race is not in the list, disables both directions.
  state.NextRace = position >= 0 && position < count - 1;
  state.PrevCourse = courseSlot >= 2 && HasRace(day, courseSlot - 1, raceIndex);
  const int lastSlot = (count + 11) / 12;
  state.NextCourse = courseSlot != lastSlot && HasRace(day, courseSlot + 1, raceIndex);
  return state;
}

}  // namespace kv
