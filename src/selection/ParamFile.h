#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/ProgramContext.h"
#include "selection/ExchangeImport.h"

namespace kv {

// Data/Param.txt: one past runner per line, exactly 129 characters (Shift-JIS bytes, CR LF). The
// first 14 are the race's parameter key, the other 115 the value:
//
//   value 1-2        finishing position, two digits
//   value 3-38       not read (we write the run key, horse number and horse id there)
//   value 39-50      early-pace index New, Max, Ave (four digits each)
//   value 51-62      late-pace index New, Max, Ave
//   value 63-74      level New, Max, Ave
//   value 75-86      level corrected for the bracket New, Max, Ave
//   value 87         class-move mark "U", "D" or a blank
//   value 88-99      finishing-margin index New, Max, Ave
//   value 100-111    finishing-margin index corrected for the bracket New, Max, Ave
//   value 112-115    course loss (not read)
//
// In memory (ParamList) each line reads key "=" value. The program never writes Param.txt
// except through the parameter import.

inline constexpr size_t kParamLineLength = 129;
inline constexpr size_t kParamKeyLength = 14;

std::filesystem::path ParamFile(const std::filesystem::path& dataDir);

// The ParamList form of Param.txt lines: every 129-character line with "=" inserted after its
// 14th character; every other line dropped.
std::vector<std::string> ParamListLines(const std::vector<std::string>& fileLines);

// The start-up load: Data/Param.txt, when it exists and holds a line, into ParamList. The file
// is not rewritten.
void LoadParamList(ProgramContext& context);

// The 1-based number of the first line that is not 129 characters long; 0 when all are.
size_t FirstBadParamLine(const std::vector<std::string>& lines);

struct ParamImportResult {
  bool Accepted = false;
  size_t BadLine = 0;    // the first line refused (1-based) when not accepted
  size_t BadLength = 0;  // its length
  size_t Lines = 0;      // lines taken when accepted
  bool Empty = false;    // refused because it holds no line (IsEmptyExchange)
};
// The parameter import of an outside file's bytes: valid only when every line has exactly 129
// characters, and, unless `empty` allows it, when it holds a line at all. A valid file is written
// unchanged to Data/Param.txt and becomes ParamList; a refused one changes nothing.
ParamImportResult ImportParamFile(ProgramContext& context, std::string_view bytes,
                                  EmptyImport empty = EmptyImport::Refuse);

// The parameter key of a race: CourseCode (2), Distance (4), TrackCode (2), RaceType (2),
// ClassCode (3), Grade (1, a blank for none), each cut or blank-padded to its width.
std::string ParamKey(const MeetingRace& race);
// The same from the six race fields.
std::string ParamKey(std::string_view course, std::string_view distance, std::string_view track,
                     std::string_view raceType, std::string_view classCode, std::string_view grade);

// The values (the text after "=") of the ParamList lines under `key`, in list order.
std::vector<std::string_view> ParamValues(const NameValueList& paramList, std::string_view key);

}  // namespace kv
