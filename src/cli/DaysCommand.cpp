// kelvane-cli days [YEAR | --newest] and day YYYYMMDD: the meeting selection and the meeting
// window's race grid in the terminal.

#include <algorithm>
#include <filesystem>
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
#include "store/StorePaths.h"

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

// The newest year the store holds files of days in: a year folder of results or of entries.
int NewestStoredYear(const std::filesystem::path& home) {
  int newest = 0;
  for (const char* folder : {"S_DATA", "R_DATA"}) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(StoreRoot(home) / folder, error), end;
         !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (IsYear(name)) newest = std::max(newest, std::stoi(name));
    }
  }
  return newest;
}

// Every day of the year, newest first, one per line. Without a year: this year, or last year
// while this year has none, or else the newest year with days. --newest: the store's newest day
// alone, whatever today is (status 1 when the store has no day).
int RunDays(CommandContext& context) {
  const auto& args = context.args;
  if (args.size() > 1 || (args.size() == 1 && !IsYear(args[0]) && args[0] != "--newest")) {
    return UsageError(context, "usage: kelvane-cli days [YEAR | --newest]");
  }
  const MeetingDayLister lister = StoreLister(context.home);
  std::vector<std::string> days;
  int year = 0;
  if (args.empty()) {
    DefaultDays shown = ChooseDefaultDays(CurrentYear(), NewestStoredYear(context.home), lister);
    if (shown.Year != shown.BaseYear) {
      context.err << "no meeting days in " << shown.BaseYear << "; showing " << shown.Year
                  << ", the newest year with days\n";
    }
    year = shown.Year;
    days = std::move(shown.Days);
  } else if (args[0] == "--newest") {
    year = NewestMeetingYear(NewestStoredYear(context.home), lister);
    if (year == 0) {
      context.err << "no meeting days in the store\n";
      return 1;
    }
    days = {lister(year).back()};
  } else {
    year = std::stoi(args[0]);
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

const CommandRegistration kDays{"days", "days [YEAR | --newest]", RunDays};
const CommandRegistration kDay{"day", "day YYYYMMDD", RunDay};

}  // namespace
}  // namespace kv::cli
