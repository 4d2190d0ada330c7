/*
 * Works out the import's start times and what its dialog proposes, as plain functions that keep no
 * state between calls. A clock reading becomes the quick-setup start, a 14-digit text, and the
 * caller passes that text on to the proposal and to the choice of a data option. A separate helper
 * splits log messages into lines.
 */
#include "import/ImportProposal.h"

#include <cstdio>
#include <ctime>

#include "platform/LocalTime.h"

namespace kv {

namespace chr = std::chrono;

chr::local_seconds LocalNow() {
  const std::tm local = LocalTimeNow();
  // tm counts years from 1900 and months from 0, hence the two offsets.
  const chr::year_month_day date{chr::year(local.tm_year + 1900),
                                 chr::month(static_cast<unsigned>(local.tm_mon + 1)),
                                 chr::day(static_cast<unsigned>(local.tm_mday))};
  return chr::local_days(date) + chr::hours(local.tm_hour) + chr::minutes(local.tm_min) +
         chr::seconds(local.tm_sec);
}

std::string JvTimeText(chr::local_seconds time) {
  // floor rounds towards the earlier day, so the time of day left over is not negative even before
  // 1970.
  const chr::local_days day = chr::floor<chr::days>(time);
  const chr::year_month_day date(day);
  const chr::hh_mm_ss clock(time - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string QuickSetupStart(chr::local_seconds now) {
  // Whole days are subtracted: any time on 2024-02-05 gives "20230101000000", so the result
  // changes only with the date.
  const chr::local_days day = chr::floor<chr::days>(now) - chr::days(400);
  return JvTimeText(day).substr(0, 8) + "000000";
}

int JvOpenOption(ImportOption option) { return option == ImportOption::Normal ? 1 : 3; }

ImportProposal ProposeImport(const ImportSettingsSnapshot& settings, std::string_view quickStart) {
  ImportProposal proposal;
  if (!settings.calendarExists) {
    proposal.dataSpec = "RACEDIFF";
    proposal.fromDate = std::string(quickStart);
    proposal.checked = ImportOption::QuickSetup;
    proposal.normalEnabled = false;
    return proposal;
  }
  proposal.dataSpec = settings.request.value_or("");
  proposal.fromDate = settings.fromTime.value_or("");
  // Compared as text; since quickStart moves on with the date, a FirstTime that matches today no
  // longer matches tomorrow.
  proposal.quickSetupEnabled = !settings.firstTime || *settings.firstTime != quickStart;
  return proposal;
}

std::string FromDateForOption(ImportOption option, std::string_view rememberedFromTime,
                              std::string_view quickStart) {
  switch (option) {
    case ImportOption::Normal:
      return std::string(rememberedFromTime);
    case ImportOption::QuickSetup:
      return std::string(quickStart);
    case ImportOption::FullSetup:
      return std::string(kFullSetupStart);
  }
  return {};
}

std::vector<std::string> LogLines(std::string_view message) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb" gives "a" and "b"; an empty message gives one empty line, and a lone CR or LF does
  // not split.
  for (size_t end = message.find("\r\n"); end != std::string_view::npos;
       end = message.find("\r\n", start)) {
    lines.emplace_back(message.substr(start, end - start));
    start = end + 2;
  }
  // The text after the last CR LF is a line of its own, an empty one when the message ended there.
  lines.emplace_back(message.substr(start));
  return lines;
}

}  // namespace kv
