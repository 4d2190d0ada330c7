/*
 * Reads and writes the race and runner lines of the results files, and converts between a record,
 * its 12-character run code and its run key. HorseRuns fetches a horse's codes from the index,
 * DecodeRunCode turns a code into an 18-character key, and RunnerOfRun and RaceOfRun turn that key
 * into the stored line. JRA lines are reached by slot and then checked against the key; other
 * files are searched from the top. Each write method uses a StoreBatch of its own and flushes it
 * before returning.
 */
#include "store/ResultsFiles.h"

#include <algorithm>
#include <cstdio>

#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreBatch.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

std::string TwoDigits(long value) {
  // Run codes are decoded for every past run of every runner of a whole-store job: the parts are
  // 0-63, written without a formatted print.
  if (value >= 0 && value <= 99) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  }
  // The buffer holds a 64-bit long with its sign and the closing zero.
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02ld", value);
  return buffer;
}

// Capitals only, so MakeRunCode refuses a course code with a small letter.
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the empty string that stands for "no code", so a check can set the reason and leave in
// one statement.
std::string Refuse(std::string* whyNot, const char* reason) {
  if (whyNot != nullptr) *whyNot = reason;
  return "";
}

// The parts of a RunKey: yyyymmdd, course (2), meeting, day, race, horse number (2 each).
struct RunKeyParts {
  std::string year;
  std::string course;
  int meeting = 0;
  int day = 0;
  int race = 0;
  // Stays 0 when the key names only a race (16 characters), and is -1 when the two characters are
  // not a number; RunnerOfRun refuses both.
  int horse = 0;
  // Both flags stay false for a course that is not two digits, and the lookups then go to the
  // overseas files.
  bool jra = false;
  bool local = false;
};

std::optional<RunKeyParts> SplitRunKey(std::string_view key) {
  // The key positions count from 1 in FieldDigits but from 0 in substr: the course is at substr(8,
  // 2) and the meeting follows at position 11.
  if (key.size() < 16 || !AllDigits(key.substr(0, 8))) return std::nullopt;
  RunKeyParts parts;
  parts.year = std::string(key.substr(0, 4));
  parts.course = std::string(key.substr(8, 2));
  auto meeting = FieldDigits(key, 11, 2);
  auto day = FieldDigits(key, 13, 2);
  auto race = FieldDigits(key, 15, 2);
  if (!meeting || !day || !race) return std::nullopt;
  parts.meeting = *meeting;
  parts.day = *day;
  parts.race = *race;
  // RaceOfRun also passes keys without a horse number, so its absence is no failure.
  if (key.size() >= 18) parts.horse = FieldInt(key, 17, 2, -1);
  if (AllDigits(parts.course)) {
    // Both characters are known to be digits, so stoi cannot throw.
    int course = std::stoi(parts.course);
    parts.jra = course >= 1 && course <= 10;
    parts.local = course > 10;
  }
  return parts;
}

}  // namespace

ResultsFiles::ResultsFiles(std::filesystem::path dataDir, StoreReport* report)
    : m_dataDir(std::move(dataDir)), m_report(report) {}

bool ResultsFiles::WriteResultRace(std::string_view record, const std::filesystem::path& fileName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.WriteResultRace(record, fileName);
  // Filing and writing are separate steps: the flush must come before the return for the result to
  // mean that the line is in the file.
  batch.Flush();
  return filed;
}

bool ResultsFiles::WriteResultRunner(std::string_view record,
                                     const std::filesystem::path& fileName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.WriteResultRunner(record, fileName);
  batch.Flush();
  return filed;
}

bool ResultsFiles::WriteOtherRace(std::string_view record, const std::filesystem::path& fileName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.WriteOtherRace(record, fileName);
  batch.Flush();
  return filed;
}

bool ResultsFiles::WriteOtherRunner(std::string_view record,
                                    const std::filesystem::path& fileName) {
  StoreBatch batch(m_dataDir, m_report);
  bool filed = batch.WriteOtherRunner(record, fileName);
  batch.Flush();
  return filed;
}

std::string ResultsFiles::MakeRunCode(std::string_view record, std::string* whyNot) {
  auto serial = DaySerialOf(RecordDate(record));
  if (!serial) return Refuse(whyNot, "race date is not a date");
  const std::string serialHex = SerialHex(*serial);
  // The serial has five hexadecimal digits in the code, so a date whose serial does not fit cannot
  // be coded.
  if (serialHex.empty()) {
    return Refuse(whyNot, "race date lies outside the day serials 1899-12-30 to 4770-11-24");
  }
  std::string_view course = CourseCode(record);
  if (course.size() != 2 || !IsDigit(course[1]) || !(IsDigit(course[0]) || IsLetter(course[0]))) {
    return Refuse(whyNot, "course code is neither two digits nor a letter and a digit");
  }
  auto meeting = FieldDigits(record, 22, 2);
  auto day = FieldDigits(record, 24, 2);
  auto race = FieldDigits(record, 26, 2);
  auto horse = FieldDigits(record, 29, 2);
  // The limits follow from the space in the code: the meeting has one digit and two flag bits
  // (0-63), the horse one digit and one flag bit (0-31), and day and race one digit each.
  if (!meeting || *meeting > 63) return Refuse(whyNot, "meeting number is not 00-63");
  if (!day || *day > 15) return Refuse(whyNot, "day of the meeting is not 00-15");
  if (!race || *race > 15) return Refuse(whyNot, "race number is not 00-15");
  if (!horse || *horse > 31) return Refuse(whyNot, "horse number is not 00-31");

  bool letter = IsLetter(course[0]);
  // Flag 8 marks a letter course, 4 adds 16 to the horse number, and the low two bits count the
  // sixteens of the meeting. Meeting 35 with horse 17 at a digit course gives 0 + 4 + 2 = 6.
  int flags = (letter ? 8 : 0) + (*horse >= 16 ? 4 : 0) + *meeting / 16;
  // Every part after the serial is one hexadecimal digit (all values checked to be below 16).
  constexpr char kHex[] = "0123456789ABCDEF";
  char code[12];
  // Fills places 0-4; the fixed places below rely on the serial being five characters long.
  std::copy(serialHex.begin(), serialHex.end(), code);
  code[5] = kHex[flags];
  int place = course[0] - 'A' + 1;  // A = 1 ... O = 15; later letters give 0
  code[6] = letter ? (place <= 15 ? kHex[place] : '0') : course[0];
  code[7] = course[1];
  code[8] = kHex[*meeting % 16];
  code[9] = kHex[*day];
  code[10] = kHex[*race];
  code[11] = kHex[*horse % 16];
  // Course 05, meeting 2, day 3, race 11, horse 17 gives the serial followed by "40523B1". The
  // length is passed because the array has no closing zero.
  return std::string(code, sizeof code);
}

std::string ResultsFiles::DecodeRunCode(std::string_view runCode) {
  // Every character must be a hexadecimal digit before the single digits are used below.
  if (runCode.size() != 12 || !HexValue(runCode.substr(0, 6)) || !HexValue(runCode.substr(6))) {
    return "";
  }
  int flags = HexDigitValue(runCode[5]);
  std::string key = FormatYmd(DateOfSerial(static_cast<int>(*HexValue(runCode.substr(0, 5)))));
  char courseFirst = runCode[6];
  // The second test keeps a first course digit of 0 as it is; the sum would otherwise give '@',
  // the character before 'A'.
  if ((flags & 8) != 0 && courseFirst != '0') {
    courseFirst = static_cast<char>('A' + HexDigitValue(courseFirst) - 1);
  }
  key += courseFirst;
  key += runCode[7];
  // Undoes the split of MakeRunCode: flags 6 and digit 3 give 2 * 16 + 3 = 35. In the same way
  // flag 4 and horse digit 1 give 17.
  key += TwoDigits((flags & 3) * 16 + HexDigitValue(runCode[8]));
  key += TwoDigits(HexDigitValue(runCode[9]));
  key += TwoDigits(HexDigitValue(runCode[10]));
  key += TwoDigits(((flags & 4) != 0 ? 16 : 0) + HexDigitValue(runCode[11]));
  return key;
}

int ResultsFiles::HorseRuns(std::string_view registrationNumber,
                            std::vector<std::string>& runs) const {
  auto pairName = HorseIndexName(m_dataDir, registrationNumber);
  // Both early returns leave the caller's vector as it was; only a pair with a data file replaces
  // it, even with an empty list.
  if (!pairName) return 0;
  HorseIndexPair pair(*pairName);
  if (!pair.HasDataFile()) return 0;
  std::vector<std::string> codes = pair.Runs(registrationNumber.substr(4));
  // Codes begin with the fixed-width date serial, so text order puts older runs first.
  std::sort(codes.begin(), codes.end());
  runs = std::move(codes);
  return static_cast<int>(runs.size());
}

std::string ResultsFiles::ReadResultRace(const std::filesystem::path& fileName, int day,
                                         int race) const {
  if (day < 1 || race < 1 || race > 12) return "";
  return ReadStoreLine(WithDat(fileName), static_cast<size_t>((day - 1) * 12 + race - 1));
}

std::array<std::string, 18> ResultsFiles::ReadResultRunners(const std::filesystem::path& fileName,
                                                            int day, int race) const {
  std::array<std::string, 18> runners;
  if (day < 1 || race < 1 || race > 12) return runners;
  auto lines = ReadStoreLines(WithDat(fileName));
  // A day takes 12 * 18 = 216 lines. Day 2, race 3 starts at 216 + 36 = 252 and ends at 269.
  size_t first = static_cast<size_t>((day - 1) * 216 + (race - 1) * 18);
  // A file that ends early leaves the remaining runners as empty strings; the array always has 18
  // places.
  for (size_t h = 0; h < runners.size() && first + h < lines.size(); ++h) {
    runners[h] = std::move(lines[first + h]);
  }
  return runners;
}

std::string ResultsFiles::FindRaceByKey(const std::filesystem::path& fileName,
                                        std::string_view raceKey) const {
  for (auto& line : ReadStoreLines(WithDat(fileName))) {
    // Empty lines are passed over before a key is taken from them, and the first match wins.
    if (!line.empty() && RaceKey(line) == raceKey) return line;
  }
  return "";
}

std::string ResultsFiles::FindRunnerByKey(const std::filesystem::path& fileName,
                                          std::string_view runKey) const {
  for (auto& line : ReadStoreLines(WithDat(fileName))) {
    if (!line.empty() && RunKey(line) == runKey) return line;
  }
  return "";
}

std::string ResultsFiles::RunnerOfRun(std::string_view runKey) const {
  auto parts = SplitRunKey(runKey);
  if (!parts || runKey.size() != 18 || parts->horse < 1) return "";
  if (parts->jra) {
    auto name = MeetingFileName(m_dataDir, StoreFile::ResultRunners, parts->year,
                                std::stoi(parts->course), parts->meeting);
    // The bound on the horse number must come before the array is indexed: a key may hold up to
    // 99, the array only 18.
    if (!name || parts->horse > 18) return "";
    std::string line = ReadResultRunners(*name, parts->day, parts->race)[parts->horse - 1];
    // The slot depends on meeting, day, race and horse, but not on the month and day of the date.
    // Comparing the whole key keeps a line of another date from being returned.
    return !line.empty() && RunKey(line) == runKey ? line : "";
  }
  auto name =
      OtherFileName(m_dataDir, parts->local ? StoreFile::LocalRunners : StoreFile::OverseasRunners,
                    parts->year, parts->course);
  return name ? FindRunnerByKey(*name, runKey) : "";
}

std::string ResultsFiles::RaceOfRun(std::string_view runKey) const {
  auto parts = SplitRunKey(runKey);
  if (!parts) return "";
  // Cuts off the horse number, so a full run key and a bare race key find the same race.
  std::string_view raceKey = runKey.substr(0, 16);
  if (parts->jra) {
    auto name = MeetingFileName(m_dataDir, StoreFile::ResultRaces, parts->year,
                                std::stoi(parts->course), parts->meeting);
    if (!name) return "";
    std::string line = ReadResultRace(*name, parts->day, parts->race);
    return !line.empty() && RaceKey(line) == raceKey ? line : "";
  }
  auto name =
      OtherFileName(m_dataDir, parts->local ? StoreFile::LocalRaces : StoreFile::OverseasRaces,
                    parts->year, parts->course);
  return name ? FindRaceByKey(*name, raceKey) : "";
}

}  // namespace kv
