#pragma once

#include <vector>

namespace kv::sample {

// A graded stakes race of the year plan: where and when it is run and for whom.
struct Stakes {
  const char* name;     // UTF-8
  const char* bracket;  // UTF-8 text in brackets after the name ("春"), or ""
  char grade;           // A-C flat, F-H jump
  int course;
  int weekend;      // weekend of the year plan
  int weekdayCode;  // 1 Saturday, 2 Sunday
  int raceNo;
  int distance;
  int track;
  int raceType;  // 11 2yo, 12 3yo, 13 3yo and up, 14 4yo and up, 18/19 jumps
  bool fillies;
  int weightType;  // 1 handicap, 2 allowance, 3 age, 4 set weights
  int founded;     // first running, for the edition number
};

const std::vector<Stakes>& GradedStakes();

// The graded race of a course on one day and race number, nullptr when there is none.
const Stakes* FindStakes(int course, int weekend, int weekdayCode, int raceNo);

}  // namespace kv::sample
