#pragma once

#include <filesystem>

#include "base/Records.h"
#include "figures/MeetingFiles.h"

namespace kv {

// Loads the races and runners of `day` (parsed by ParseMeetingDay) into day.Courses exactly as
// LoadMeetingDay does, reading a results day's SR and SU files through `files` so that a run over
// many days opens each meeting file once. A day known only from entries is loaded by
// LoadMeetingDay itself.
void LoadDayFromFiles(const std::filesystem::path& dataDir, MeetingDay& day, MeetingFiles& files);

}  // namespace kv
