#pragma once

#include <string>
#include <string_view>

#include "base/Records.h"

namespace kv {

// Plain-text forms of the meeting selection and the meeting window for a terminal (UTF-8).

// One listed day: the 19-character meeting-day line itself, the date as "yyyy/mm/dd", the weekday
// in brackets when it has one, and the used slots as the selection shows them ("福島 2回 7日");
// a day known only from entries ends in "(entries)".
// "2019072013327727221  2019/07/20 (土)  福島 2回 7日  中京 2回 7日  函館 2回 1日"
std::string MeetingDayListingLine(std::string_view line);

// The race grid of a loaded day: the caption, a heading row with the courses, then one row per
// race number 1-12 with each course's mark and race text ("芝1800 函館記念"), in columns.
std::string MeetingGridText(const MeetingDay& day);

// Terminal columns of a UTF-8 text: East Asian wide and full-width characters count two.
size_t DisplayWidth(std::string_view utf8);

}  // namespace kv
