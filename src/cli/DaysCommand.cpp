// kelvane-cli days [YEAR] and day YYYYMMDD: the meeting selection and the meeting window's race
// grid in the terminal.

#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingSelection.h"
#include "meetings/MeetingText.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv::cli {

namespace {

MeetingDayLister StoreLister(const std::filesystem::path& home) {
  return [home](int year) {
    std::vector<std::string> days;
    EntriesFiles(home).ListMeetingDays(days, std::to_string(year));
    return days;
  };
}

bool IsYear(const std::string& text) { return text.size() == 4 && AllDigits(text); }

// Every day of the year (default: this year, or last year while this year has none), newest
// first, one per line.
int RunDays(CommandContext& context) {
  if (context.args.size() > 1 || (context.args.size() == 1 && !IsYear(context.args[0]))) {
    return UsageError(context, "usage: kelvane-cli days [YEAR]");
  }
  const MeetingDayLister lister = StoreLister(context.home);
  std::vector<std::string> days;
  int year = 0;
  if (context.args.empty()) {
    year = ChooseBaseYear(CurrentYear(), lister, days);
  } else {
    year = std::stoi(context.args[0]);
    days = lister(year);
  }
  if (days.empty()) {
    context.err << "no meeting days in " << year << "\n";
    return 0;
  }
  for (const std::string& line : NewestFirst(std::move(days))) {
    context.out << MeetingDayListingLine(line) << "\n";
  }
  return 0;
}

// The race grid of one day as the meeting window shows it.
int RunDay(CommandContext& context) {
  if (context.args.size() != 1 || context.args[0].size() != 8 || !ParseYmd(context.args[0])) {
    return UsageError(context, "usage: kelvane-cli day YYYYMMDD");
  }
  const std::string& date = context.args[0];
  const std::vector<std::string> days =
      NewestFirst(StoreLister(context.home)(std::stoi(date.substr(0, 4))));
  MeetingDay day;
  for (size_t i = 0; i < days.size(); ++i) {
    if (Field(days[i], 1, 8) != date) continue;
    day.Line = days[i];
    day.ListLength = static_cast<int>(days.size());
    day.ListPos = static_cast<int>(i);
  }
  if (day.Line.empty()) {
    context.err << "no meeting day " << date << " in the store\n";
    return 1;
  }
  ParseMeetingDay(day);
  const MeetingLoadResult result = LoadMeetingDay(context.home, day);
  context.out << MeetingGridText(day);
  if (!result.MissingFiles.empty()) context.err << MissingFilesText(result) << "\n";
  return 0;
}

const CommandRegistration kDays{"days", "days [YEAR]", RunDays};
const CommandRegistration kDay{"day", "day YYYYMMDD", RunDay};

}  // namespace
}  // namespace kv::cli
