/*
 * Builds past runs for the review tests, with matching keys, class fields and use flags.
 */
#pragma once

#include <string>

#include "base/Records.h"

namespace kv::reviewtest {

// A past run with the fields the review windows read.
inline PastRun RunOn(std::string date, int track, int distance, int classRank = 10,
                     uint8_t jraFlat = 1) {
  PastRun run;
  run.RunDate = std::move(date);
  run.RunKey = run.RunDate + "05010101";
  run.Course = 5;
  run.TrackCode = track;
  run.Distance = distance;
  run.ClassCode = classRank;
  run.ClassRank = classRank;
  run.JraFlat = jraFlat;
  run.DefaultUse = run.UsePace = run.UseRating = run.UserUse = jraFlat;
  // Distance 1600 on track 11 gives "05160011"; the fixed positions need a four-digit distance and
  // a two-digit track.
  run.CourseKey = "05" + std::to_string(distance) + std::to_string(track);
  return run;
}

}  // namespace kv::reviewtest
