#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Records.h"
#include "review/ReviewStyle.h"

namespace kv {

// The furlong distribution chart: every runner of a race as its circled number, early-pace index
// across, late-pace index upwards, for one of three modes (0 newest, 1 best, 2 average).

inline constexpr int kFurlongPanelWidth = 574;
inline constexpr int kFurlongPanelHeight = 491;
inline constexpr int kFurlongLabels = 18;

// "分布図（最新）", "分布図（最高）", "分布図（平均）"; "分布図" for any other mode.
std::string FurlongCaption(int mode);

// The mode after a title-bar double click: the next one, after 2 the first again.
int NextFurlongMode(int mode);

// The early and late value of a runner in `mode` (characters 1-4, 5-8 or 9-12 of TenIndexText and
// LastIndexText); 0 and 0 unless both texts hold 12 characters.
struct FurlongValues {
  int early = 0;
  int late = 0;
};
FurlongValues FurlongValuesOf(const RaceRunner& horse, int mode);

// The scale: the largest values (from 0) and the smallest of those at 751 or more (from 1100).
struct FurlongScale {
  int earlyMin = 1100, earlyMax = 0, lateMin = 1100, lateMax = 0;
};
FurlongScale FurlongScaleOf(const std::vector<FurlongValues>& values);

// One runner label: shown when both values are at least 1, at its chart position, in its bracket
// colour (nullopt: the label keeps the colour it had).
struct FurlongLabel {
  bool shown = false;
  int x = 0;
  int y = 0;
  std::optional<PaintColour> colour;
  std::string text;  // "①" ... "⑱"
};

// The labels of the race's first 18 runners, in runner order, on a panel of width x height.
// Positions follow the scale, truncating; an axis whose range is 0 puts every runner on its
// middle. A shown runner less than 2 pixels from an earlier shown one in both directions moves 4
// pixels right and down (once).
std::vector<FurlongLabel> FurlongLabels(const std::vector<RaceRunner>& horses, int mode, int width,
                                        int height);

// The hint of a runner: bracket "枠" number "番", the name without blanks, and a surface note for
// the race's track code in `mode` ("前走ダート", "前走芝", "芝未出走", "ダート未出走") when there
// is one.
std::string FurlongHint(const RaceRunner& horse, int mode, int raceTrackCode);

}  // namespace kv
