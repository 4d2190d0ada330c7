#pragma once

#include "base/Records.h"
#include "figures/Careers.h"
#include "figures/FiguredDay.h"
#include "figures/MeetingFiles.h"

namespace kv {

// The CSV batch's build of a loaded day (RunDayBatch without its lines) from completed runs: per
// race with a race number its final positions, then for every runner with a runner line its past
// runs (those before the day, newest first, flagged for the race date), RaceFinish and the
// figures in the race card's order with the race's ClassRank as the class. The result holds what
// the batch stores on the runners (texts, numbers, RaceFinish) and each runner's past-run count;
// their names and texts are moved out of `day`. Throws KvError when the horse index is broken.
FiguredDay FigureDay(MeetingDay& day, Careers& careers, MeetingFiles& files);

}  // namespace kv
