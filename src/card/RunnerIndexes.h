#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Records.h"

namespace kv {

// A runner's figures from its past runs (newest first), each as newest, best and average, stored
// in the runner as fixed-width texts of zero-padded numbers so that mode switches and the CSV
// export only cut substrings. A number too wide for its slot is written in full. A runner
// without runs gets all-zero texts from every function here.
//
// Turf is track codes 10-22, dirt 23-26 and 29. The pace functions aggregate runs with UsePace,
// the loss, level and finishing functions runs with UseRating; only values above 0 count.

// TenText (18 characters) from Ten3F: newest turf, newest dirt, best (smallest) turf, best dirt,
// average turf, average dirt, three digits each. The newest values look at the newest run only,
// whatever its flags.
std::string TenCalc(const RaceRunner& horse);
// LastText (18 characters), the same from Last3FAdj.
std::string LastCalc(const RaceRunner& horse);

// TenIndexText (12 characters) from TenIndex: the newest run's value, the largest, the average.
std::string pfmTenCalc(const RaceRunner& horse);
// LastIndexText (12 characters), the same from LastIndex.
std::string pfmLastCalc(const RaceRunner& horse);

// LossText (16 characters) from DistanceRatio: averages over all runs, brackets 1-3, 4-6, 7-8.
std::string LossCalc(const RaceRunner& horse);

// LevelText (12 characters) from Level: the first non-zero level from the newest run (whatever
// the flags), the largest, the average. Also stores LevelNew, LevelMax and LevelAve.
std::string Capasities(RaceRunner& horse);

// PerfText (13 characters) from SpeedRatio, against `raceClass` (the ClassRank of the card's
// race): the class-move mark ("U" when the newest run was in a lower class, "D" in a higher one,
// else a blank), then the newest run's value, the largest and the average over runs in the same
// class. Also stores PerfNew, PerfMax and PerfAve.
std::string Performance(RaceRunner& horse, int32_t raceClass);

// The correction divisor for the runner's bracket in the card's race (RaceRunner::Waku): the loss
// of its bracket group read from `lossText` (bracket 0 takes the all-bracket loss), or the
// all-bracket loss when the group has none; 0 when neither is above 0, when the bracket is not
// 0-8, or when the text is not 16 characters long.
int32_t HoseiCalc(const RaceRunner& horse, std::string_view lossText);

// Runs every aggregation in the race card's order (TenCalc, pfmTenCalc, LastCalc, pfmLastCalc,
// LossCalc, Capasities, Performance, HoseiCalc) and stores the texts and Hosei in the runner.
void ComputeRunnerIndexes(RaceRunner& horse, int32_t raceClass);

}  // namespace kv
