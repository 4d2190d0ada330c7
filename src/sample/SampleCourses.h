#pragma once

#include <string>
#include <vector>

namespace kv::sample {

enum class Surface { Turf, Dirt, Jump };

// One course layout (course, distance, track code) that races are run over, with its standing
// record before the sample's first race and how often the race planner picks it.
struct Layout {
  int course = 0;  // JV-Data course code 1-10
  int distance = 0;
  int track = 0;  // JV-Data track code
  int recordTenths = 0;
  int weight = 0;
};

// A JRA racecourse as the planner and the names need it.
struct CourseInfo {
  int code = 0;
  const char* name = "";  // UTF-8
  int region = 0;         // 1 east (Miho horses), 2 west (Ritto horses), 0 both
  bool jumps = false;
  const char* places[10] = {};  // UTF-8 place names for special races
};

Surface SurfaceOf(int track);
bool IsTurf(int track);
const CourseInfo& Course(int code);

// Every flat layout the sample races over: the layouts of the default standard-time table and a
// few more, in key order. Record times follow from distance, surface and course.
const std::vector<Layout>& FlatLayouts();
const std::vector<Layout>& JumpLayouts();
// Index into FlatLayouts()/JumpLayouts() of a layout, -1 when there is none.
int FindFlatLayout(int course, int distance, int track);
int FindJumpLayout(int course, int distance, int track);

// A record time for any flat course, also outside the JRA (course 0): distance, surface and course.
int StandardRecord(int course, int distance, int track);

// The eight-digit course key: course, distance, track code.
std::string CourseKeyText(int course, int distance, int track);

// Number of measuring points of the position data for a race distance.
int MeasuringPoints(int distance);

}  // namespace kv::sample
