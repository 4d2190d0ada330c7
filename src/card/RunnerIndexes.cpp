/*
 * Binds the header's figure templates to the race card's runners by passing horse.Runs on.
 * Capasities and Performance also store their three numbers in the runner but hand the text back
 * for the caller to store. The bracket correction is worked out here from the finished loss text,
 * so LossCalc has to run before it.
 */
#include "card/RunnerIndexes.h"

namespace kv {

std::string TenCalc(const RaceRunner& horse) { return TenCalcOf(horse.Runs); }

std::string LastCalc(const RaceRunner& horse) { return LastCalcOf(horse.Runs); }

std::string pfmTenCalc(const RaceRunner& horse) { return pfmTenCalcOf(horse.Runs); }

std::string pfmLastCalc(const RaceRunner& horse) { return pfmLastCalcOf(horse.Runs); }

std::string LossCalc(const RaceRunner& horse) { return LossCalcOf(horse.Runs); }

std::string Capasities(RaceRunner& horse) {
  FigureTriple level = CapasitiesOf(horse.Runs);
  horse.LevelNew = level.New;
  horse.LevelMax = level.Max;
  horse.LevelAve = level.Ave;
  return std::move(level.Text);
}

std::string Performance(RaceRunner& horse, int32_t raceClass) {
  FigureTriple perf = PerformanceOf(horse.Runs, raceClass);
  horse.PerfNew = perf.New;
  horse.PerfMax = perf.Max;
  horse.PerfAve = perf.Ave;
  return std::move(perf.Text);
}

int32_t HoseiCalc(const RaceRunner& horse, std::string_view lossText) {
  return HoseiOf(horse.Waku, lossText);
}

int32_t HoseiOf(int32_t waku, std::string_view lossText) {
  // The slots are cut at fixed offsets, so a text lengthened by a figure of more than four digits
  // is refused as well.
  if (lossText.size() != 16) return 0;
  const int32_t all = FieldNumber(lossText.substr(0, 4));
  int32_t group = 0;
  switch (waku) {
    case 0:
      group = all;
      break;
    case 1:
    case 2:
    case 3:
      group = FieldNumber(lossText.substr(4, 4));
      break;
    case 4:
    case 5:
    case 6:
      group = FieldNumber(lossText.substr(8, 4));
      break;
    case 7:
    case 8:
      group = FieldNumber(lossText.substr(12, 4));
      break;
    default:
      return 0;
  }
  // With "0985098000000990", bracket 5 reads its group as 0 and gets the overall 985, while
  // bracket 7 gets its own 990.
  if (group > 0) return group;
  return all > 0 ? all : 0;
}

void ComputeRunnerIndexes(RaceRunner& horse, int32_t raceClass) {
  ComputeRunnerIndexesOf(horse, horse.Runs, raceClass);
}

}  // namespace kv
