/*
 * Cuts the figures of one mode out of a runner's fixed-width stored texts and formats them as card
 * cells. CardRowTexts drives the rest: the text helpers pick a four-character slot, FieldNumber
 * turns it into a number, and the index, correction and interval functions compute from it. No
 * state is kept between calls. Input that is missing or of the wrong length mostly ends as an
 * empty cell, whereas a Hosei of 0 or less gives "0".
 */
#include "card/CardCells.h"

#include <cstdio>

#include "card/IndexMath.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

size_t ModeOffset(CardMode mode) {
  switch (mode) {
    case CardMode::New:
      return 0;
    case CardMode::Max:
      return 4;
    case CardMode::Ave:
      return 8;
  }
  return 0;
}

// The width of four is a minimum: 'U' with 85 gives "U  85", but 12345 gives "U12345", so the
// result can exceed five characters. The buffer holds the mark, the longest 64-bit number and the
// terminator.
std::string MarkAndNumber(char mark, int64_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%c%4lld", mark, static_cast<long long>(value));
  return buffer;
}

}  // namespace

std::string_view ModePart(std::string_view text, CardMode mode) {
  size_t offset = ModeOffset(mode);
  // Checked first because substr throws when the offset lies past the end. Ave starts at 8 and so
  // needs 12 characters. The result is a view into the caller's text and must not outlive it.
  if (text.size() < offset + 4) return {};
  return text.substr(offset, 4);
}

std::string_view PerfModePart(std::string_view perfText, CardMode mode) {
  if (perfText.empty()) return {};
  // Dropping the mark lines the slots up with ModePart's offsets, so Max reads from offset 5 of
  // the whole text.
  return ModePart(perfText.substr(1), mode);
}

char PerfMark(std::string_view perfText) { return perfText.empty() ? ' ' : perfText[0]; }

std::optional<int32_t> PaceCellIndex(const RaceRunner& horse, CardMode mode, PaceKind pace,
                                     int32_t raceTrackCode) {
  if (horse.TenIndexText.size() != 12 || horse.LastIndexText.size() != 12) return std::nullopt;
  if (!(raceTrackCode >= 10 && raceTrackCode <= 26) && raceTrackCode != 29) return std::nullopt;
  // Only New depends on the surface of the newest run; Max and Ave skip this check and work
  // without runs.
  if (mode == CardMode::New) {
    if (horse.Runs.empty()) return std::nullopt;
    int32_t track = horse.Runs.front().TrackCode;
    if (!IsTurfTrack(track) && !IsDirtTrack(track)) return std::nullopt;
  }
  const std::string& text = pace == PaceKind::Ten ? horse.TenIndexText : horse.LastIndexText;
  return FieldNumber(ModePart(text, mode));
}

std::string PaceTimeText(int32_t standard, int32_t index) {
  if (index <= 0) return "0.0";
  // Multiplied in 64 bits so that a large standard cannot overflow. The division truncates:
  // standard 350 with index 980 gives 357 tenths, shown as "35.7".
  int64_t tenths = int64_t{standard} * 1000 / index;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::optional<int32_t> CorrectedValue(int32_t value, int32_t hosei) {
  if (hosei <= 0) return std::nullopt;
  // A hosei of 1000 leaves the value unchanged and a smaller one raises it: 85 with 950 gives 89,
  // the fraction being dropped.
  return static_cast<int32_t>(int64_t{value} * 1000 / hosei);
}

std::string CorrectedLevelText(const RaceRunner& horse, CardMode mode) {
  auto corrected = CorrectedValue(FieldNumber(ModePart(horse.LevelText, mode)), horse.Hosei);
  return corrected ? std::to_string(*corrected) : "0";
}

std::string FinishIndexText(const RaceRunner& horse, CardMode mode) {
  return MarkAndNumber(PerfMark(horse.PerfText), FieldNumber(PerfModePart(horse.PerfText, mode)));
}

std::string CorrectedFinishIndexText(const RaceRunner& horse, CardMode mode) {
  auto corrected = CorrectedValue(FieldNumber(PerfModePart(horse.PerfText, mode)), horse.Hosei);
  return corrected ? MarkAndNumber(PerfMark(horse.PerfText), *corrected) : "0";
}

std::array<std::string, 4> LossCells(std::string_view lossText, int32_t raceTrackCode) {
  std::array<std::string, 4> cells;
  if (IsJumpTrack(raceTrackCode) || lossText.size() != 16) return cells;
  for (size_t i = 0; i < 4; ++i) {
    cells[i] = std::to_string(FieldNumber(lossText.substr(i * 4, 4)));
  }
  return cells;
}

std::optional<int32_t> IntervalWeeks(const RaceRunner& horse, std::string_view raceDate) {
  if (horse.Runs.empty()) return std::nullopt;
  auto race = DaySerialOf(raceDate);
  auto run = DaySerialOf(horse.Runs.front().RunDate);
  if (!race || !run) return std::nullopt;
  // Whole days are divided by 7: a gap of 17 days gives 2 weeks, one of 18 gives 3.
  return static_cast<int32_t>(NearestDiv(*race - *run, 7));
}

std::optional<int32_t> PreviousFinish(const RaceRunner& horse) {
  if (horse.Runs.empty()) return std::nullopt;
  return horse.Runs.front().Finish;
}

CardRow CardRowTexts(const RaceRunner& horse, const CardView& view) {
  CardRow row;
  row.Umaban = std::to_string(horse.Umaban);
  row.HorseName = horse.HorseName;
  row.Jockey = horse.Jockey;
  row.Trainer = horse.Trainer;
  // Set before the return below, so a runner without earlier runs still shows its result in this
  // race.
  if (horse.RaceFinish > 0) row.Finish = std::to_string(horse.RaceFinish);
  if (horse.Runs.empty()) return row;
  row.PrevJockey = horse.PrevJockey;
  if (auto weeks = IntervalWeeks(horse, view.RaceDate)) row.Interval = std::to_string(*weeks);
  if (auto finish = PreviousFinish(horse)) row.PrevFinish = std::to_string(*finish);
  if (auto index = PaceCellIndex(horse, view.Mode, view.Pace, view.RaceTrackCode)) {
    // This row holds the finished time, while FillModeColumns stores the bare index in column 8 of
    // the grid.
    row.Pace = PaceTimeText(view.PaceStandard, *index);
  }
  row.FinishIndex = FinishIndexText(horse, view.Mode);
  row.CorrectedFinishIndex = CorrectedFinishIndexText(horse, view.Mode);
  row.Level = std::to_string(FieldNumber(ModePart(horse.LevelText, view.Mode)));
  row.CorrectedLevel = CorrectedLevelText(horse, view.Mode);
  row.Loss = LossCells(horse.LossText, view.RaceTrackCode);
  return row;
}

}  // namespace kv
