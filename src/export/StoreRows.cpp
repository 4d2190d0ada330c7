/*
 * Turns store lines and computed figures into rows of the export tables, gathered in an
 * ExportRows. MakeDay loads one meeting day, applies its figures and walks courses, races and
 * runners, handing each to a function that writes one table's row; MakeOtherRaces sends local and
 * overseas lines through the same race and runner functions. A row starts with Begin and takes its
 * values in column order, so an unreadable value still adds a NULL to keep the later ones in
 * place. The race key, bytes 12-27 of a race or runner line, ties the tables' rows together.
 */
#include "export/StoreRows.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "export/ExportSchema.h"
#include "figures/DayLoad.h"
#include "meetings/CsvBatch.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "position/PositionLine.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

constexpr std::string_view kWideBlank = "\xE3\x80\x80";  // U+3000 in UTF-8

// The text without the half-width and full-width blanks at its end, then at its start.
std::string_view Unpadded(std::string_view text) {
  // Trailing blanks go first, so a text of blanks alone is already empty when the second loop
  // starts. The wide blank is matched by its UTF-8 bytes, so Shift-JIS text has to be converted
  // before it comes here.
  while (true) {
    if (!text.empty() && text.back() == ' ') {
      text.remove_suffix(1);
    } else if (text.ends_with(kWideBlank)) {
      text.remove_suffix(kWideBlank.size());
    } else {
      break;
    }
  }
  while (true) {
    if (text.starts_with(' ')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kWideBlank)) {
      text.remove_prefix(kWideBlank.size());
    } else {
      return text;
    }
  }
}

// Shift-JIS and UTF-8 agree on bytes 1-127, so most codes and many names need no conversion.
bool IsPlainAscii(std::string_view text) {
  // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
  // unsigned, the second test catches them. A zero byte fails as well, and empty text passes.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; });
}

void AddIsoDate(ExportRows& rows, std::string_view yyyymmdd) {
  // The check comes before the buffer is touched, so a date ParseYmd refuses leaves just a NULL.
  // "20240107" is written straight into the rows' text buffer as "2024-01-07".
  if (!ParseYmd(yyyymmdd)) return rows.Null();
  std::string& bytes = rows.TextBuffer();
  const size_t start = rows.StartText();
  bytes.append(yyyymmdd.substr(0, 4)).append("-");
  bytes.append(yyyymmdd.substr(4, 2)).append("-");
  bytes.append(yyyymmdd.substr(6, 2));
  rows.EndText(start);
}

void AddNumber(ExportRows& rows, const std::string& digits) {
  AddNumber(rows, digits, 1, digits.size());
}

std::string RaceKeyOf(const MeetingRace& race) { return std::string(Field(race.RaceLine, 12, 16)); }

void AddMeetingDay(const MeetingDay& day, ExportRows& rows) {
  rows.Begin(TableIndexes().MeetingDays);
  AddIsoDate(rows, day.Date);
  AddNumber(rows, day.Line, 9, 1);
  rows.Integer(day.CourseCount);
  rows.Integer(day.EntriesOnly ? 1 : 0);
  rows.Text(Field(day.Line, 11, 3));
  rows.Text(Field(day.Line, 14, 3));
  rows.Text(Field(day.Line, 17, 3));
}

void AddRace(const MeetingRace& race, ExportRows& rows) {
  const std::string_view line = race.RaceLine;
  rows.Begin(TableIndexes().Races);
  rows.Text(Field(line, 12, 16));
  AddIsoDate(rows, race.Year + race.MonthDay);
  rows.Text(race.CourseCode);
  rows.Integer(race.Kai);
  rows.Integer(race.Nichi);
  AddNumber(rows, race.RaceNo);
  for (const std::string* text : {&race.RaceName, &race.Grade, &race.RaceType, &race.RaceSymbol,
                                  &race.WeightType, &race.ClassCode}) {
    AddUtf8Text(rows, *text);
  }
  AddNumber(rows, race.TrackCode);
  AddNumber(rows, race.Distance);
  AddUtf8Text(rows, race.CourseKind);
  AddUtf8Text(rows, race.StartTime);
  rows.Integer(race.Registered);
  AddNumber(rows, line, 888, 1);
  rows.Integer(race.TurfGoing);
  rows.Integer(race.DirtGoing);
  rows.Text(DataKind(line));
  AddIsoDate(rows, CreationDate(line));
}

// Results runner lines carry the finish, abnormality and times. An entries line (DU) ends before
// the finish and times but keeps the abnormality: its bytes 105-148 are the runner's 289-332.
constexpr size_t kEntriesAbnormality = 148;

// The runner's row; the horse is noted with its name when its registration number is digits.
void AddRunner(std::string_view raceKey, const RaceRunner& horse, ExportRows& rows) {
  const std::string_view line = horse.RawLine;
  // The length alone tells a results line from an entries line, and it decides below which
  // positions may be read.
  const bool results = line.size() >= 555;
  rows.Begin(TableIndexes().Runners);
  rows.Text(raceKey);
  rows.Text(horse.HorseId);
  rows.Integer(horse.Umaban);
  rows.Integer(horse.Waku);
  AddUtf8Text(rows, horse.HorseName);
  // Taken right after the name is added: one value later, Last() would stand for the jockey code.
  const ExportRows::Value name = rows.Last();
  AddUtf8Text(rows, horse.JockeyCode);
  AddUtf8Text(rows, horse.Jockey);
  AddUtf8Text(rows, horse.Trainer);
  results ? AddNumber(rows, line, 335, 2) : rows.Null();
  // Both layouts hold this digit, at different places: 332 - 289 + 105 = 148 in an entries line.
  AddNumber(rows, line, results ? 332 : kEntriesAbnormality, 1);
  results ? AddTimeTenths(rows, Field(line, 339, 4)) : rows.Null();
  results ? AddNumber(rows, line, 391, 3) : rows.Null();
  rows.Text(DataKind(line));
  if (AllDigits(horse.HorseId)) rows.SawHorse(horse.HorseId, name);
}

// The CSV batch line is the one source of the figures: its columns 13-44 become the columns of
// runner_indexes after the key and the finish, numbers decoded and the class mark kept as text.
void AddRunnerIndexes(std::string_view raceKey, const MeetingRace& race, const RaceRunner& horse,
                      ExportRows& rows) {
  constexpr size_t kFirstFigure = 12;  // 0-based column of "TﾃN"
  constexpr size_t kClassMark = 36;    // "UD"
  rows.Begin(TableIndexes().RunnerIndexes);
  rows.Text(raceKey);
  rows.Text(horse.HorseId);
  rows.Integer(horse.Umaban);
  rows.Integer(horse.RaceFinish);
  const std::string line = CsvRunnerLine(race, horse);
  const std::string_view fields(line);
  size_t column = 0;
  for (size_t start = 0;; ++column) {
    // After the last comma find returns npos, which min turns into the line's end; that field is
    // still handled before the loop breaks. Columns 0-11 match neither branch below and are only
    // counted.
    const size_t comma = std::min(fields.find(',', start), fields.size());
    const std::string_view field = fields.substr(start, comma - start);
    if (column == kClassMark) {
      AddUtf8Text(rows, field);
    } else if (column >= kFirstFigure) {
      // Every figure column is a number the line wrote in decimal.
      int64_t value = 0;
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // The whole field must be consumed, so an empty field, "12x" or a number too large for
      // int64_t throws instead of storing a wrong figure.
      if (error != std::errc() || end != field.data() + field.size()) {
        throw KvError("a CSV figure that is no number: " + std::string(field));
      }
      rows.Integer(value);
    }
    if (comma == fields.size()) break;
    start = comma + 1;
  }
}

void AddPosition(std::string_view raceKey, std::string_view positions, const RaceRunner& horse,
                 ExportRows& rows) {
  // A runner without a position block gets no row at all, rather than a row of NULLs.
  if (horse.Umaban < 1 || PositionBlock(positions, horse.Umaban).empty()) return;
  rows.Begin(TableIndexes().Positions);
  rows.Text(raceKey);
  rows.Integer(horse.Umaban);
  rows.Integer(PositionRunDistance(positions, horse.Umaban));
  rows.Integer(PositionFirstOrder(positions, horse.Umaban));
  rows.Integer(PositionLastLane(positions, horse.Umaban));
}

// The race's odds line, from the TA files of the day read once each.
class OddsLines {
 public:
  explicit OddsLines(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}
  std::string_view LineOf(const MeetingRace& race) {
    const int course = FieldInt(race.CourseCode, 1, 2);
    const std::optional<std::filesystem::path> name =
        MeetingFileName(m_dataDir, StoreFile::Odds, race.Year, course, race.Kai);
    if (!name || race.Nichi < 1) return {};
    const std::string file = WithDat(*name).string();
    auto found = m_files.find(file);
    // Each file is read on first use and kept for the life of this object. The returned view
    // points into the kept lines; a map does not move its elements when others are added, so
    // earlier views stay valid while the object lives.
    if (found == m_files.end()) found = m_files.emplace(file, ReadStoreLines(file)).first;
    // A file holds 12 lines per meeting day, in race order: day 3, race 5 is index 2 * 12 + 4 =
    // 28. The check on Nichi above keeps the day part from wrapping below zero.
    const size_t index = static_cast<size_t>(race.Nichi - 1) * 12 +
                         static_cast<size_t>(FieldInt(race.RaceNo, 1, 2) - 1);
    return index < found->second.size() ? std::string_view(found->second[index]) : "";
  }

 private:
  std::filesystem::path m_dataDir;
  std::map<std::string, std::vector<std::string>> m_files;
};

void AddOdds(std::string_view raceKey, std::string_view oddsLine, const RaceRunner& horse,
             ExportRows& rows) {
  // Each horse number has 12 bytes after the 8 of the time: number 3 starts at 9 + 24 = 33 and
  // ends at 44, so the line needs at least 44 bytes. For a number below 1 the unsigned result
  // wraps, but the next line returns before it is used.
  const size_t field = 9 + 12 * static_cast<size_t>(horse.Umaban - 1);
  if (horse.Umaban < 1 || horse.Umaban > 18 || oddsLine.size() < field + 11) return;
  const std::string_view time = Field(oddsLine, 1, 8);
  if (time == "        ") return;  // no odds announced for this race
  rows.Begin(TableIndexes().Odds);
  rows.Text(raceKey);
  rows.Integer(horse.Umaban);
  rows.Text(time);
  rows.Integer(time == "00000000" ? 1 : 0);
  AddNumber(rows, oddsLine, field, 4);
  AddNumber(rows, oddsLine, field + 4, 4);
  AddNumber(rows, oddsLine, field + 8, 4);
}

// The meeting files of the days being made: a race day reads two or three meetings.
constexpr size_t kOpenMeetingFiles = 12;

}  // namespace

const ExportTableIndexes& TableIndexes() {
  // Looked up once, on the first call; C++ makes that safe when several makers' threads arrive
  // together. A name missing from the schema throws here, before any row is begun with a wrong
  // index.
  static const ExportTableIndexes indexes = [] {
    auto at = [](const char* name) {
      const std::vector<ExportTable>& tables = ExportTables();
      for (size_t i = 0; i < tables.size(); ++i) {
        if (std::string_view(tables[i].Name) == name) return i;
      }
      throw KvError(std::string("no export table ") + name);
    };
    // Filled by position, so this order must follow the fields of ExportTableIndexes; a swap would
    // compile and send rows to the wrong table.
    return ExportTableIndexes{at("meeting_days"),   at("races"),         at("runners"),
                              at("runner_indexes"), at("odds"),          at("positions"),
                              at("horses"),         at("jockeys"),       at("record_times"),
                              at("standard_times"), at("track_variants")};
  }();
  return indexes;
}

void AddUtf8Text(ExportRows& rows, std::string_view sjis) {
  if (IsPlainAscii(sjis)) return rows.Text(Unpadded(sjis));
  // The converted string is a temporary that lives until this statement ends, so the view Unpadded
  // returns must be consumed within it.
  rows.Text(Unpadded(SjisToUtf8(sjis)));
}

void AddNumber(ExportRows& rows, std::string_view line, size_t pos, size_t length) {
  const std::optional<int> value = FieldDigits(line, pos, length);
  value ? rows.Integer(*value) : rows.Null();
}

void AddTimeTenths(ExportRows& rows, std::string_view digits) {
  const std::optional<int> value = FieldDigits(digits, 1, digits.size());
  if (!value || digits.size() != 4) return rows.Null();
  // The first digit is minutes, the other three are seconds and tenths: 2345 gives 2 * 600 + 345 =
  // 1545.
  rows.Integer(*value / 1000 * 600 + *value % 1000);
}

// The program is held by reference and must outlive the maker.
StoreRowMaker::StoreRowMaker(const ProgramContext& program)
    : m_program(program), m_files(program.DataDir, kOpenMeetingFiles) {}

void StoreRowMaker::MakeDay(const FiguredDay& figures, ExportRows& rows) {
  MeetingDay day;
  // The order matters: the line is set before it is parsed, the files are loaded for the parsed
  // day, and the figures go onto the loaded runners before AddRunnerIndexes formats them.
  day.Line = figures.Line;
  ParseMeetingDay(day);
  LoadDayFromFiles(m_program.DataDir, day, m_files);
  ApplyFigures(figures, day);

  AddMeetingDay(day, rows);
  OddsLines odds(m_program.DataDir);
  for (const MeetingCourse& course : day.Courses) {
    for (const MeetingRace& race : course.Races) {
      if (race.RaceLine.empty()) continue;
      const std::string raceKey = RaceKeyOf(race);
      AddRace(race, rows);
      const std::string_view oddsLine = odds.LineOf(race);
      // A race without an entry in the position index still gets its other rows; only AddPosition
      // is skipped.
      const std::optional<size_t> entry = m_program.PositionIndex.IndexOfName(raceKey);
      const std::string_view positions =
          entry ? NameValueList::ValueOf(m_program.PositionIndex[*entry]) : std::string_view();
      for (const RaceRunner& horse : *race.Horses) {
        if (horse.RawLine.empty()) continue;
        AddRunner(raceKey, horse, rows);
        AddRunnerIndexes(raceKey, race, horse, rows);
        if (entry) AddPosition(raceKey, positions, horse, rows);
        AddOdds(raceKey, oddsLine, horse, rows);
      }
    }
  }
}

void StoreRowMaker::MakeOtherRaces(int year, ExportRows& rows) {
  for (const auto& [raceFile, runnerFile] : OtherRaceFiles(m_program.DataDir, year)) {
    for (const std::string& line : ReadStoreLines(WithDat(raceFile))) {
      // The race key ends at byte 27 (12 + 16 - 1), so a shorter line could not give a whole key.
      if (line.size() < 27) continue;
      MeetingRace race;
      FillRaceFromLine(race, line);
      AddRace(race, rows);
    }
    for (const std::string& line : ReadStoreLines(WithDat(runnerFile))) {
      if (line.size() < 76) continue;
      // The key comes from the runner's own line, so a runner is written whether or not its race
      // was found above.
      AddRunner(Field(line, 12, 16), RunnerFromResultsLine(line), rows);
    }
  }
}

std::vector<std::pair<std::filesystem::path, std::filesystem::path>> OtherRaceFiles(
    const std::filesystem::path& dataDir, int year) {
  const std::string yyyy = std::to_string(year);
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> files;
  std::vector<std::string> localCourses;
  std::error_code error;
  const std::filesystem::path folder = StoreRoot(dataDir) / "T_DATA" / yyyy;
  // With the error code a missing year folder does not throw; it gives no local tracks, and the
  // overseas files are still looked for.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const bool local = name.starts_with("SL" + yyyy) || name.starts_with("UL" + yyyy);
    // "SL" or "UL", four year digits, two track characters and ".dat" make 12; the track is at
    // offset 6.
    if (name.size() == 12 && local && name.ends_with(".dat")) {
      localCourses.push_back(name.substr(6, 2));
    }
  }
  // A track with both files is found twice. Sorting puts the duplicates side by side for unique,
  // and makes the result independent of the folder's listing order.
  std::sort(localCourses.begin(), localCourses.end());
  localCourses.erase(std::unique(localCourses.begin(), localCourses.end()), localCourses.end());
  for (const std::string& course : localCourses) {
    const auto races = OtherFileName(dataDir, StoreFile::LocalRaces, yyyy, course);
    const auto runners = OtherFileName(dataDir, StoreFile::LocalRunners, yyyy, course);
    if (races && runners) files.emplace_back(*races, *runners);
  }
  const auto races = OtherFileName(dataDir, StoreFile::OverseasRaces, yyyy, "");
  const auto runners = OtherFileName(dataDir, StoreFile::OverseasRunners, yyyy, "");
  // One existing file is enough to list the pair, as it is for a local track.
  if (races && runners &&
      (std::filesystem::exists(WithDat(*races), error) ||
       std::filesystem::exists(WithDat(*runners), error))) {
    files.emplace_back(*races, *runners);
  }
  return files;
}

}  // namespace kv
