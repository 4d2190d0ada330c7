/*
 * Moves parameter lines between Param.txt, the in-memory ParamList and the lookups by race key.
 * Start-up load and import both pass through ParamListLines, so the list has one form whichever
 * way it was filled. They differ on lines of a wrong length: the load drops them, the import
 * refuses the whole input. ParamKey builds the key that ParamValues then looks for.
 */
#include "selection/ParamFile.h"

#include "platform/FileIo.h"
#include "store/LineFile.h"

namespace kv {
namespace {

void AppendFixed(std::string& key, std::string_view field, size_t width) {
  std::string part(field.substr(0, width));
  part.resize(width, ' ');
  key += part;
}

}  // namespace

std::filesystem::path ParamFile(const std::filesystem::path& dataDir) {
  return dataDir / "Data" / "Param.txt";
}

std::vector<std::string> ParamListLines(const std::vector<std::string>& fileLines) {
  std::vector<std::string> lines;
  lines.reserve(fileLines.size());
  for (const std::string& line : fileLines) {
    if (line.size() != kParamLineLength) continue;
    std::string entry;
    entry.reserve(kParamLineLength + 1);
    entry.append(line, 0, kParamKeyLength);
    entry += '=';
    // The inserted "=" makes an entry one character longer than its file line, 130 in place of
    // 129.
    entry.append(line, kParamKeyLength);
    lines.push_back(std::move(entry));
  }
  return lines;
}

void LoadParamList(ProgramContext& context) {
  std::optional<std::string> bytes = ReadFileBytes(ParamFile(context.DataDir));
  if (!bytes) return;
  std::vector<std::string> lines = SplitLines(*bytes);
  // A missing or empty file leaves the present ParamList as it was instead of clearing it.
  if (lines.empty()) return;
  context.ParamList.Assign(ParamListLines(lines));
}

size_t FirstBadParamLine(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() != kParamLineLength) return i + 1;
  }
  return 0;
}

ParamImportResult ImportParamFile(ProgramContext& context, std::string_view bytes,
                                  EmptyImport empty) {
  ParamImportResult result;
  if (empty == EmptyImport::Refuse && IsEmptyExchange(bytes)) {
    result.Empty = true;
    return result;
  }
  const std::vector<std::string> lines = SplitLines(bytes);
  result.BadLine = FirstBadParamLine(lines);
  if (result.BadLine != 0) {
    // BadLine counts from 1, hence the - 1 for the index.
    result.BadLength = lines[result.BadLine - 1].size();
    return result;
  }
  // The file is written before the list is replaced, so if the write throws, the list in memory
  // keeps its old content.
  WriteFileAtomically(ParamFile(context.DataDir), bytes);
  context.ParamList.Assign(ParamListLines(lines));
  result.Accepted = true;
  result.Lines = lines.size();
  return result;
}

std::string ParamKey(const MeetingRace& race) {
  return ParamKey(race.CourseCode, race.Distance, race.TrackCode, race.RaceType, race.ClassCode,
                  race.Grade);
}

std::string ParamKey(std::string_view course, std::string_view distance, std::string_view track,
                     std::string_view raceType, std::string_view classCode,
                     std::string_view grade) {
  std::string key;
  key.reserve(kParamKeyLength);
  // The widths add up to kParamKeyLength (2 + 4 + 2 + 2 + 3 + 1 = 14). Changing one or their order
  // breaks the match with the lines' first 14 characters.
  AppendFixed(key, course, 2);
  AppendFixed(key, distance, 4);
  AppendFixed(key, track, 2);
  AppendFixed(key, raceType, 2);
  AppendFixed(key, classCode, 3);
  AppendFixed(key, grade, 1);
  return key;
}

std::vector<std::string_view> ParamValues(const NameValueList& paramList, std::string_view key) {
  std::vector<std::string_view> values;
  for (const std::string& line : paramList.Lines()) {
    // Compares with the whole key, so one shorter or longer than 14 characters finds nothing. The
    // views returned point into the list's strings: they become invalid once the list is replaced
    // or destroyed.
    if (line.size() > kParamKeyLength && line.compare(0, kParamKeyLength, key) == 0 &&
        line[kParamKeyLength] == '=') {
      values.push_back(std::string_view(line).substr(kParamKeyLength + 1));
    }
  }
  return values;
}

}  // namespace kv
