#include "backtest/FilterPicks.h"

#include "base/ProgramContext.h"
#include "platform/KvError.h"
#include "selection/FilterFile.h"
#include "selection/MatchFilters.h"

namespace kv {
namespace {

// The race as the race card holds it for the filter results: each runner at its place in
// Horses, the places without a runner line left empty.
MeetingRace CardRaceOf(const FiguredRace& figured, const std::string& date) {
  MeetingRace race = RaceFieldsOf(figured, date);
  race.Registered = figured.Registered;
  std::vector<RaceRunner>& horses = *race.Horses;
  for (const FiguredRunner& runner : figured.Runners) {
    if (horses.size() <= runner.Place) horses.resize(runner.Place + size_t{1});
    horses[runner.Place] = RunnerFieldsOf(runner);
  }
  return race;
}

}  // namespace

std::map<std::string, std::vector<int>> FilterPicksOf(const FiguredDay& day, int category,
                                                      const std::vector<std::string>& filterLines) {
  std::map<std::string, std::vector<int>> picks;
  const std::string date = day.Line.substr(0, 8);
  for (const FiguredRace& figured : day.Races) {
    const MeetingRace race = CardRaceOf(figured, date);
    const auto lists = FilterResultLists(race, filterLines);
    std::vector<int> numbers;
    // The window's lists hold "%2d" texts in order; they read back in the same order.
    for (const std::string& number : lists.at(static_cast<size_t>(category))) {
      numbers.push_back(std::stoi(number));
    }
    picks[figured.RaceKey] = std::move(numbers);
  }
  return picks;
}

std::vector<std::string> BacktestFilterLines(const std::filesystem::path& dataDir,
                                             const std::filesystem::path& file) {
  ProgramContext context;
  context.DataDir = dataDir;
  const std::filesystem::path path = file.empty() ? FilterFilePath(context) : file;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    throw KvError("Cannot read " + path.string());
  }
  return ReadFilterLines(path);
}

}  // namespace kv
