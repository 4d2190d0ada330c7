#pragma once

#include <filesystem>

namespace kv {

// Makes Data/calendar.dat again from the race lines of the results files (SR), filed in the order
// of their dates and race keys as an import files them, and replaces the old file atomically.
// Returns the number of days recorded. Throws KvError when it cannot be written.
size_t RebuildCalendar(const std::filesystem::path& dataDir);

}  // namespace kv
