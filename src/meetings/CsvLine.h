#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "card/IndexMath.h"

namespace kv {

// The CSV batch's line of one runner (CsvBatch.h), as a template over the race and runner it is
// made from, so that the batch's own records and the figures engine's compact ones (FiguredDay.h)
// give their lines through one function. Race needs CourseCode, Kai, Nichi, TrackCode, Distance,
// RaceType, ClassCode and Grade; Runner needs Waku, Umaban, HorseName, RaceFinish, TenText,
// LastText, TenIndexText, LastIndexText, LevelText, PerfText and Hosei, named as in the records.

namespace csv_detail {

// A stored text as a field: commas and line breaks would break the unquoted format. Neither byte
// can be the second byte of a Shift-JIS character, so replacing them never splits one.
inline void AppendTextField(std::string& line, std::string_view text) {
  for (char c : text) line += (c == ',' || c == '\r' || c == '\n') ? ' ' : c;
}

// Characters [pos, pos + length) (1-based) of a figure text, read as a number.
inline int32_t TextNumber(std::string_view text, size_t pos, size_t length) {
  if (pos == 0 || pos > text.size()) return 0;
  return FieldNumber(text.substr(pos - 1, length));
}

inline int32_t PerMilleOf(int32_t value, int32_t hosei) {
  return hosei < 1 ? 0 : static_cast<int32_t>(int64_t{value} * 1000 / hosei);
}

class CsvLine {
 public:
  CsvLine() { m_line.reserve(192); }
  void Text(std::string_view text) { AppendTextField(Next(), text); }
  // As std::to_string writes it, without a string of its own per number.
  void Number(int64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Next().append(digits, static_cast<size_t>(end - digits));
  }
  std::string& Bytes() { return m_line; }

 private:
  std::string& Next() {
    if (m_fields++ > 0) m_line += ',';
    return m_line;
  }
  std::string m_line;
  int m_fields = 0;
};

// Newest, best and average of a text of three-digit slots for one surface: turf starts at
// character 1, dirt at 4; the slots lie 6 characters apart.
inline void SurfaceColumns(CsvLine& line, std::string_view text, size_t first) {
  for (size_t mode = 0; mode < 3; ++mode) line.Number(TextNumber(text, first + mode * 6, 3));
}

}  // namespace csv_detail

template <typename Race, typename Runner>
std::string CsvRunnerLineOf(const Race& race, const Runner& horse) {
  using namespace csv_detail;
  CsvLine line;
  line.Text(race.CourseCode);
  line.Number(race.Kai);
  line.Number(race.Nichi);
  line.Text(race.TrackCode);
  line.Text(race.Distance);
  line.Text(race.RaceType);
  line.Text(race.ClassCode);
  line.Text(race.Grade);
  line.Number(horse.Waku);
  line.Number(horse.Umaban);
  line.Text(horse.HorseName);
  line.Number(horse.RaceFinish < 0 ? 0 : horse.RaceFinish);
  SurfaceColumns(line, horse.TenText, 1);
  SurfaceColumns(line, horse.TenText, 4);
  SurfaceColumns(line, horse.LastText, 1);
  SurfaceColumns(line, horse.LastText, 4);
  for (const std::string* text : {&horse.TenIndexText, &horse.LastIndexText, &horse.LevelText}) {
    for (size_t slot = 0; slot < 3; ++slot) line.Number(TextNumber(*text, 1 + slot * 4, 4));
  }
  for (size_t slot = 0; slot < 3; ++slot) {
    line.Number(PerMilleOf(TextNumber(horse.LevelText, 1 + slot * 4, 4), horse.Hosei));
  }
  line.Text(std::string_view(horse.PerfText).substr(0, 1));
  for (size_t slot = 0; slot < 3; ++slot) line.Number(TextNumber(horse.PerfText, 2 + slot * 4, 4));
  for (size_t slot = 0; slot < 3; ++slot) {
    line.Number(PerMilleOf(TextNumber(horse.PerfText, 2 + slot * 4, 4), horse.Hosei));
  }
  line.Number(horse.Hosei);
  return std::move(line.Bytes());
}

}  // namespace kv
