#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"

namespace kv {

// A jockey tally list holds one line per jockey, in the order jockeys were first seen:
// the five-character jockey code, "=", and four three-digit counts — wins, seconds, thirds and
// every other finish — e.g. "01126=002001000004".
//
// JockeyTally adds one results runner line ("SE" record, CR LF optional) to `tally`: the jockey
// code at 297 (5 bytes), the finishing position at 335 (2 bytes) and the abnormality code at 332.
// A runner that did not start (abnormality 1-3 with no placing 1-3) changes nothing. Returns the
// list's line count afterwards. Counts stop at 999 so that a line keeps its width.
size_t JockeyTally(NameValueList& tally, std::string_view runnerLine);

// The jockey tally of whole meeting days: for every meeting-day line (yyyymmdd first, course
// slots at 11-19), its date goes to `days` and every runner of that date in the results runner
// files of its slots is added to `tally` with JockeyTally. A meeting's file is read once, however
// many of its days are listed.
void TallyMeetingDays(const std::filesystem::path& dataDir,
                      const std::vector<std::string>& dayLines, NameValueList& tally,
                      NameValueList& days);

}  // namespace kv
