/*
 * Turns record fields, or parts supplied by a caller, into paths below the data folder, without
 * touching the disk. StoreFileName reads and checks the fields that the kind of file needs, while
 * the functions that take ready parts make their own checks. Accepted values go to Build, which
 * picks prefix and folder by kind and lets Join put the text together; the horse index calls Join
 * directly. Neither Build nor Join checks its text, so a new caller has to validate it first.
 */
#include "store/StorePaths.h"

#include "store/JvRecord.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Returns false in every case, so that a check can end with "return Refuse(...)". The reason is
// written only on refusal; after a success whyNot still holds whatever it held before.
bool Refuse(std::string* whyNot, std::string reason) {
  if (whyNot != nullptr) *whyNot = std::move(reason);
  return false;
}

bool CheckDigits(std::string_view field, size_t width, const char* what, std::string* whyNot) {
  // The width is compared as well as the characters, because names are built from fixed-width
  // parts.
  if (field.size() == width && AllDigits(field)) return true;
  return Refuse(whyNot, std::string(what) + " \"" + std::string(field) + "\" is not " +
                            std::to_string(width) + " digits");
}

bool CheckJraCourse(std::string_view field, std::string* whyNot) {
  if (field.size() == 2 && AllDigits(field)) {
    // Both characters are known to be digits here, so the number lies in 0-99: "10" gives 10 and
    // passes, "00" and "11" are refused.
    int course = (field[0] - '0') * 10 + (field[1] - '0');
    if (course >= 1 && course <= 10) return true;
  }
  return Refuse(whyNot, "course \"" + std::string(field) + "\" is not a JRA course 01-10");
}

bool CheckMeeting(std::string_view field, std::string* whyNot) {
  if (!CheckDigits(field, 2, "meeting number", whyNot)) return false;
  // "00" passes the digit check, but meetings count from 1. MeetingFileName would refuse it too,
  // though without giving a reason.
  if (field != "00") return true;
  return Refuse(whyNot, "meeting number \"00\"");
}

// Explicit ranges keep the result independent of the locale and shut out lower-case letters, dots
// and separators, as the code goes unchanged into a file name.
bool IsCodeChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

bool CheckCourseCode(std::string_view field, std::string* whyNot) {
  if (field.size() == 2 && IsCodeChar(field[0]) && IsCodeChar(field[1])) return true;
  return Refuse(whyNot, "course code \"" + std::string(field) + "\" is not two digits or letters");
}

std::string_view Prefix(StoreFile kind) {
  // There is no default case, so a compiler that checks switches over enums can point out a kind
  // added without a prefix. The same holds for Folder.
  switch (kind) {
    case StoreFile::ResultRaces:
      return "SR";
    case StoreFile::ResultRunners:
      return "SU";
    case StoreFile::EntryRaces:
      return "DE";
    case StoreFile::EntryRunners:
      return "DU";
    case StoreFile::LocalRaces:
      return "SL";
    case StoreFile::LocalRunners:
      return "UL";
    case StoreFile::OverseasRaces:
      return "SF";
    case StoreFile::OverseasRunners:
      return "UF";
    case StoreFile::Odds:
      return "TA";
  }
  return "";
}

// The races and runners of one group share a folder; only the prefix keeps their names apart.
std::string_view Folder(StoreFile kind) {
  switch (kind) {
    case StoreFile::ResultRaces:
    case StoreFile::ResultRunners:
      return "S_DATA";
    case StoreFile::EntryRaces:
    case StoreFile::EntryRunners:
      return "R_DATA";
    case StoreFile::LocalRaces:
    case StoreFile::LocalRunners:
      return "T_DATA";
    case StoreFile::OverseasRaces:
    case StoreFile::OverseasRunners:
      return "F_DATA";
    case StoreFile::Odds:
      return "O_DATA";
  }
  return "";
}

// dataDir/Data/<folder>/<sub-folder>/<name>, joined as text and parsed once: routing builds
// names for every record.
fs::path Join(const fs::path& dataDir, std::string_view folder, std::string_view subFolder,
              std::string_view name) {
  std::string path = dataDir.string();
  constexpr char separator = static_cast<char>(fs::path::preferred_separator);
  // A separator is added only where one is missing. An empty dataDir gets none, since a leading
  // separator would turn the relative path into one from the root.
  if (!path.empty() && path.back() != '/' && path.back() != separator) path += separator;
  for (std::string_view part : {std::string_view("Data"), folder, subFolder}) {
    path += part;
    path += separator;
  }
  path += name;
  return fs::path(std::move(path));
}

// The year is used twice, as sub-folder and within the name: ResultRaces with "2019" and "11"
// gives Data/S_DATA/2019/SR201911.
fs::path Build(const fs::path& dataDir, StoreFile kind, std::string_view year,
               std::string_view rest) {
  std::string name(Prefix(kind));
  name += year;
  name += rest;
  return Join(dataDir, Folder(kind), year, name);
}

// The kinds are grouped by what follows the year in their names. A kind that StoreFileName finds
// in no group gets a name of prefix and year alone, so a new kind must be placed deliberately.
bool IsMeetingKind(StoreFile kind) {
  return kind == StoreFile::ResultRaces || kind == StoreFile::ResultRunners ||
         kind == StoreFile::Odds;
}

bool IsDayKind(StoreFile kind) {
  return kind == StoreFile::EntryRaces || kind == StoreFile::EntryRunners;
}

}  // namespace

fs::path StoreRoot(const fs::path& dataDir) { return dataDir / "Data"; }
fs::path CalendarFile(const fs::path& dataDir) { return StoreRoot(dataDir) / "calendar.dat"; }
fs::path JockeyFile(const fs::path& dataDir) { return StoreRoot(dataDir) / "kisyu.dat"; }

std::optional<fs::path> StoreFileName(const fs::path& dataDir, StoreFile kind,
                                      std::string_view record, std::string* whyNot) {
  std::string_view year = RecordYear(record);
  if (!CheckDigits(year, 4, "year", whyNot)) return std::nullopt;
  if (IsMeetingKind(kind)) {
    if (!CheckJraCourse(CourseCode(record), whyNot)) return std::nullopt;
    if (!CheckMeeting(MeetingNumber(record), whyNot)) return std::nullopt;
    // The checks above have already reported any bad field, so the range tests in MeetingFileName
    // act only as a second barrier here.
    return MeetingFileName(dataDir, kind, year, FieldInt(record, 20, 2), FieldInt(record, 22, 2));
  }
  if (IsDayKind(kind)) {
    std::string_view monthDay = RecordMonthDay(record);
    if (!CheckDigits(monthDay, 4, "month and day", whyNot)) return std::nullopt;
    // Four digits are not yet a date: 0229 passes for 2020 but is refused for 2019.
    if (!ParseYmd(RecordDate(record))) {
      Refuse(whyNot, "month and day \"" + std::string(monthDay) + "\" is not a date of " +
                         std::string(year));
      return std::nullopt;
    }
    return Build(dataDir, kind, year, monthDay);
  }
  if (kind == StoreFile::LocalRaces || kind == StoreFile::LocalRunners) {
    if (!CheckCourseCode(CourseCode(record), whyNot)) return std::nullopt;
    return Build(dataDir, kind, year, CourseCode(record));
  }
  // The overseas kinds remain: one file for the whole year, so the course is neither read nor
  // checked.
  return Build(dataDir, kind, year, "");
}

std::optional<fs::path> MeetingFileName(const fs::path& dataDir, StoreFile kind,
                                        std::string_view year, int course, int meeting) {
  if (!IsMeetingKind(kind) || year.size() != 4 || !AllDigits(year)) return std::nullopt;
  if (course < 1 || course > 10 || meeting < 1 || meeting > 99) return std::nullopt;
  // A course of 1-10 takes exactly one hexadecimal digit, so the tail stays unambiguous although
  // the meeting may take one or two: course 10, meeting 17 gives "A11".
  return Build(dataDir, kind, year, SmallHex(course) + SmallHex(meeting));
}

std::optional<fs::path> DayFileName(const fs::path& dataDir, StoreFile kind,
                                    std::string_view yyyymmdd) {
  if (!IsDayKind(kind) || !ParseYmd(yyyymmdd)) return std::nullopt;
  // ParseYmd has proved that there are eight digits, so both cuts are in range: 20190720 gives
  // "2019" and "0720".
  return Build(dataDir, kind, yyyymmdd.substr(0, 4), yyyymmdd.substr(4));
}

std::optional<fs::path> OtherFileName(const fs::path& dataDir, StoreFile kind,
                                      std::string_view year, std::string_view courseCode) {
  if (year.size() != 4 || !AllDigits(year)) return std::nullopt;
  if (kind == StoreFile::LocalRaces || kind == StoreFile::LocalRunners) {
    if (!CheckCourseCode(courseCode, nullptr)) return std::nullopt;
    return Build(dataDir, kind, year, courseCode);
  }
  if (kind == StoreFile::OverseasRaces || kind == StoreFile::OverseasRunners) {
    return Build(dataDir, kind, year, "");
  }
  // Meeting and day kinds need more than a year and a course code, so they get no name here.
  return std::nullopt;
}

std::optional<fs::path> HorseIndexName(const fs::path& dataDir, std::string_view registrationNumber,
                                       std::string* whyNot) {
  if (!CheckDigits(registrationNumber, 10, "registration number", whyNot)) return std::nullopt;
  // Horses whose numbers share the first four digits share one index pair.
  std::string part(registrationNumber.substr(0, 4));
  return Join(dataDir, "U_DATA", part, "UR" + part);
}

bool IsInsideStore(const fs::path& dataDir, const fs::path& file) {
  fs::path root = StoreRoot(dataDir).lexically_normal();
  // The comparison goes by whole path parts, so a neighbour such as "Data2" comes out as
  // "../Data2" and is refused. An empty result means the paths have no common base, for example
  // one relative and one absolute; "." is the store folder itself.
  fs::path relative = file.lexically_normal().lexically_relative(root);
  if (relative.empty() || relative == ".") return false;
  for (const auto& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

fs::path WithDat(const fs::path& name) {
  fs::path file = name;
  // += extends the last name, whereas /= would make ".dat" an entry in a folder of that name.
  file += ".dat";
  return file;
}

}  // namespace kv
