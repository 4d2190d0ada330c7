/*
 * Places a race's runners on a two-axis chart and words its caption and hints. FurlongLabels reads
 * one pair of values per runner, derives a common scale from all the pairs, and only then turns
 * each pair into pixels, because no position is known before the scale is complete. The mode picks
 * which slice of the stored texts is read; an unknown mode gives zeros, so no label is shown.
 */
#include "review/FurlongChart.h"

#include <algorithm>
#include <cstdlib>

#include "card/IndexMath.h"

namespace kv {
namespace {

const char* const kCircled[kFurlongLabels] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨",
                                              "⑩", "⑪", "⑫", "⑬", "⑭", "⑮", "⑯", "⑰", "⑱"};

int Axis(int span, int value, int low, int high) {
  // Equal ends would divide by zero below, so the middle of the span is used.
  if (high == low) return span / 2;
  // Multiplying first, in 64 bits, keeps the fraction and avoids overflow: span 454, value 900 and
  // range 800 to 1000 give 454 * 100 / 200 = 227.
  return static_cast<int>(static_cast<int64_t>(span) * (value - low) / (high - low));
}

int Chars(const std::string& text, size_t pos, size_t length) {
  // `pos` counts from 1. Text that is too short gives -1, not 0, so FurlongHint does not take it
  // for a runner without a start on that surface.
  if (text.size() < pos - 1 + length) return -1;
  return FieldNumber(std::string_view(text).substr(pos - 1, length));
}

}  // namespace

std::string FurlongCaption(int mode) {
  switch (mode) {
    case 0:
      return "分布図（最新）";
    case 1:
      return "分布図（最高）";
    case 2:
      return "分布図（平均）";
    default:
      return "分布図";
  }
}

int NextFurlongMode(int mode) { return mode + 1 > 2 ? 0 : mode + 1; }

FurlongValues FurlongValuesOf(const RaceRunner& horse, int mode) {
  if (horse.TenIndexText.size() < 12 || horse.LastIndexText.size() < 12 || mode < 0 || mode > 2) {
    return {};
  }
  // Each mode owns four characters: mode 1 starts at offset 4, and mode 2 ends at 12, the length
  // tested above.
  const size_t at = static_cast<size_t>(mode) * 4;
  return {FieldNumber(std::string_view(horse.TenIndexText).substr(at, 4)),
          FieldNumber(std::string_view(horse.LastIndexText).substr(at, 4))};
}

FurlongScale FurlongScaleOf(const std::vector<FurlongValues>& values) {
  FurlongScale scale;
  for (const FurlongValues& v : values) {
    scale.earlyMax = std::max(scale.earlyMax, v.early);
    scale.lateMax = std::max(scale.lateMax, v.late);
    // Smaller values do not stretch the scale, but a value from 1 to 750 is still plotted,
    // relative to a minimum it did not set.
    if (v.early >= 751) scale.earlyMin = std::min(scale.earlyMin, v.early);
    if (v.late >= 751) scale.lateMin = std::min(scale.lateMin, v.late);
  }
  return scale;
}

std::vector<FurlongLabel> FurlongLabels(const std::vector<RaceRunner>& horses, int mode, int width,
                                        int height) {
  const size_t count = std::min<size_t>(horses.size(), kFurlongLabels);
  std::vector<FurlongValues> values;
  for (size_t i = 0; i < count; ++i) values.push_back(FurlongValuesOf(horses[i], mode));
  const FurlongScale scale = FurlongScaleOf(values);
  std::vector<FurlongLabel> labels(count);
  for (size_t i = 0; i < count; ++i) {
    FurlongLabel& label = labels[i];
    label.text = kCircled[i];
    label.colour = ReviewBracketColour(horses[i].Waku);
    const FurlongValues& v = values[i];
    label.x = Axis(width - 120, v.early, scale.earlyMin, scale.earlyMax) + 70;
    // Screen y grows downwards, hence the subtraction. On a height of 491 the lowest late value
    // lands at 491 - 0 - 80 = 411 and the highest at 491 - 371 - 80 = 40.
    label.y = height - Axis(height - 120, v.late, scale.lateMin, scale.lateMax) - 80;
    label.shown = v.early >= 1 && v.late >= 1;
    if (!label.shown || i == 0) continue;
    for (size_t j = 0; j < i; ++j) {
      if (!labels[j].shown) continue;
      // Earlier labels are compared at their final positions, shifted or not. The break ends the
      // search after one shift, so the new position is not tested again.
      if (std::abs(labels[j].x - label.x) < 2 && std::abs(labels[j].y - label.y) < 2) {
        label.x += 4;
        label.y += 4;
        break;
      }
    }
  }
  return labels;
}

std::string FurlongHint(const RaceRunner& horse, int mode, int raceTrackCode) {
  std::string hint = std::to_string(horse.Waku) + "枠" + std::to_string(horse.Umaban) + "番\n" +
                     NameWithoutBlanks(horse.HorseName);
  const RaceSurface race = RaceSurfaceOf(raceTrackCode);
  std::string note;
  if (mode == 0) {
    if (!horse.Runs.empty()) {
      const RaceSurface newest = RaceSurfaceOf(horse.Runs.front().TrackCode);
      if (newest == RaceSurface::Dirt && race == RaceSurface::Turf) note = "前走ダート";
      if (newest == RaceSurface::Turf && race == RaceSurface::Dirt) note = "前走芝";
    }
  } else if (mode == 1 || mode == 2) {
    // TenText holds three characters per surface, turf before dirt: 7 and 10 for mode 1, 13 and 16
    // for mode 2.
    const size_t turf = mode == 1 ? 7 : 13;
    if (race == RaceSurface::Turf && Chars(horse.TenText, turf, 3) == 0) note = "芝未出走";
    if (race == RaceSurface::Dirt && Chars(horse.TenText, turf + 3, 3) == 0) note = "ダート未出走";
  }
  if (!note.empty()) hint += "\n" + note;
  return hint;
}

}  // namespace kv
