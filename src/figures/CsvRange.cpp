/*
 * Writes one CSV file for each listed meeting day in a range, taking the figured days from
 * FiguresEngine as they are finished. Files are staged in a set that is committed when the year
 * changes, when the engine throws and at the end, so finished days are kept whichever way the run
 * ends.
 */
#include "figures/CsvRange.h"

#include <memory>
#include <vector>

#include "figures/FiguresEngine.h"
#include "meetings/CsvBatch.h"
#include "platform/FileIo.h"
#include "store/JvRecord.h"

namespace kv {

CsvRangeResult WriteCsvRange(const ProgramContext& context, const std::string& from,
                             const std::string& to, const std::filesystem::path& folder,
                             Progress& progress, unsigned threads) {
  std::vector<std::string> days;
  for (std::string& line :
       MeetingDayLines(context.DataDir, FieldInt(from, 1, 4), FieldInt(to, 1, 4))) {
    const std::string_view date = Field(line, 1, 8);
    // The listing covers whole years, so the days outside the range are dropped here; eight-digit
    // dates order as text just as they do as numbers.
    if (date >= from && date <= to) days.push_back(std::move(line));
  }
  CsvRangeResult result;
  auto files = std::make_unique<AtomicReplaceSet>();
  int year = 0;
  auto commit = [&] {
    files->Commit();
    files = std::make_unique<AtomicReplaceSet>();
  };
  FiguresOptions options;
  options.Threads = threads;
  FiguresEngine engine(context, options);
  try {
    engine.Run(
        days,
        [&](const FiguredDay& day) {
          const int dayYear = FieldInt(day.Line, 1, 4);
          if (dayYear != year && files->Staged() > 0) commit();
          year = dayYear;
          const std::vector<std::string> lines = CsvLinesOf(day);
          const std::string bytes = CsvFileBytes(lines);
          files->Stage(folder / (day.Line.substr(0, 8) + ".csv"), {bytes});
          ++result.Days;
          // The first line is not a runner's and is left out of the count.
          result.Runners += lines.size() - 1;
        },
        progress);
  } catch (...) {
    commit();
    throw;
  }
  commit();
  return result;
}

}  // namespace kv
