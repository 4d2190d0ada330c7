/*
 * Turns a date into a loaded meeting day for the commands that need one. It finds the day's line
 * in the year's entries, notes its place in the list, then parses the line and loads its races
 * into the shared ProgramContext.
 */
#include "cli/CommandDay.h"

#include <filesystem>
#include <ostream>
#include <vector>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingSelection.h"
#include "platform/Folders.h"
#include "reftimes/ReferenceLists.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv::cli {

bool LoadCommandDay(CommandContext& context, ProgramContext& program, const std::string& date) {
  program.UserDir = UserDirPath();
  program.CsvDir = program.UserDir / "CSV";
  if (!UseStore(context, program)) return false;
  if (date.size() != 8 || !ParseYmd(date)) {
    context.err << "not a date: " << date << "\n";
    return false;
  }
  std::vector<std::string> days;
  EntriesFiles(program.DataDir).ListMeetingDays(days, date.substr(0, 4));
  days = NewestFirst(std::move(days));
  MeetingDay& day = program.CurrentMeetingDay;
  // The list is already newest first, so ListPos counts from the newest day: the oldest of three
  // gets 2.
  for (size_t i = 0; i < days.size(); ++i) {
    if (Field(days[i], 1, 8) != date) continue;
    day.Line = days[i];
    day.ListLength = static_cast<int>(days.size());
    day.ListPos = static_cast<int>(i);
    break;
  }
  if (day.Line.empty()) {
    context.err << "no meeting day " << date << " in the store\n";
    return false;
  }
  LoadCardReferenceLists(program);
  ParseMeetingDay(day);
  const MeetingLoadResult loaded = LoadMeetingDay(program.DataDir, day);
  // Missing files are only reported; the day still counts as loaded.
  if (!loaded.MissingFiles.empty()) context.err << MissingFilesText(loaded) << "\n";
  return true;
}

}  // namespace kv::cli
