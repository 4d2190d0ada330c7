/*
 * Reads, checks and writes logic lines made of a name, 27 whole-number weights and optional memo
 * fields, and moves lists of them between files and the context. SplitRatioFields and
 * JoinRatioFields handle the quoting for the other functions. RatioActivationDuty fills RatioList
 * from the file or with defaults and takes the backup, so it belongs before any save. Import
 * repairs lines and replaces both file and list, while export copies the lines that pass its
 * checks and drops the others.
 */
#include "selection/RatioFile.h"

#include <algorithm>
#include <cstdio>

#include "base/Startup.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "selection/FilterExchange.h"
#include "store/LineFile.h"

namespace kv {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

// Blanks and control characters: both end an unquoted field. Neither can be the second byte of a
// Shift-JIS character, nor can a comma or a quote, so the bytes are scanned one by one.
bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= ' ';
}

// An empty field needs no quotes, since two commas in a row read back as an empty field. The zero
// byte is tested separately because IsBlank does not cover it.
bool NeedsQuotes(std::string_view field) {
  return std::any_of(field.begin(), field.end(),
                     [](char c) { return c == '\0' || IsBlank(c) || c == kComma || c == kQuote; });
}

bool WholeNumber(const std::string& text, int& value) { return ParseInteger(text, value); }

}  // namespace

// A comma, blanks or both separate fields, so "a b,c" and "a , b , c" each give three. With an
// unclosed quote the text gathered so far is still returned as a field, and the caller learns of
// it through `closed`.
std::vector<std::string> SplitRatioFields(std::string_view line, bool* closed) {
  std::vector<std::string> fields;
  if (closed) *closed = true;
  size_t p = 0;
  const size_t end = line.size();
  auto skipBlanks = [&] {
    while (p < end && IsBlank(line[p])) ++p;
  };
  skipBlanks();
  while (p < end) {
    std::string field;
    if (line[p] == kQuote) {
      ++p;
      bool ended = false;
      while (p < end) {
        if (line[p] == kQuote) {
          // A doubled quote inside quotes stands for one quote character and does not end the
          // field.
          if (p + 1 < end && line[p + 1] == kQuote) {
            field += kQuote;
            p += 2;
            continue;
          }
          ++p;
          ended = true;
          break;
        }
        field += line[p++];
      }
      if (!ended && closed) *closed = false;
    } else {
      // A quote met after the first character is ordinary text here: ab"c stays one field.
      const size_t first = p;
      while (p < end && !IsBlank(line[p]) && line[p] != kComma) ++p;
      field.assign(line.substr(first, p - first));
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (p < end && line[p] == kComma) {
      if (p + 1 == end) fields.emplace_back();  // a closing comma ends with an empty field
      ++p;
      skipBlanks();
    }
  }
  return fields;
}

std::string JoinRatioFields(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += kComma;
    const std::string& field = fields[i];
    if (!NeedsQuotes(field)) {
      line += field;
      continue;
    }
    line += kQuote;
    for (char c : field) {
      // Doubling the quote is what SplitRatioFields undoes, so the field reads back unchanged.
      if (c == kQuote) line += kQuote;
      line += c;
    }
    line += kQuote;
  }
  return line;
}

std::optional<RatioLogic> ParseRatioLine(std::string_view line, std::string* why) {
  bool closed = true;
  const std::vector<std::string> fields = SplitRatioFields(line, &closed);
  auto refuse = [&](std::string reason) -> std::optional<RatioLogic> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // An unclosed quote swallows the commas behind it, so the fields after it cannot be told apart.
  if (!closed) return refuse("a quote is not closed");
  if (fields.size() < kRatioWeights + 1) {
    return refuse(std::to_string(fields.size()) + " fields, a logic needs a name and 27 weights");
  }
  RatioLogic logic;
  logic.Name = fields[0];
  for (size_t k = 0; k < kRatioWeights; ++k) {
    // Weights are checked for being whole numbers but not for their range; import and export apply
    // the limits.
    if (!WholeNumber(fields[k + 1], logic.Weights[k])) {
      return refuse("weight " + std::to_string(k + 1) + " is not a whole number");
    }
  }
  // Everything behind the 28th field is memo, one item per field; with exactly 28 fields the memo
  // is empty.
  logic.Memo.assign(fields.begin() + kRatioWeights + 1, fields.end());
  return logic;
}

std::string RatioLineOf(const RatioLogic& logic) {
  std::vector<std::string> fields;
  fields.reserve(kRatioWeights + 1 + logic.Memo.size());
  fields.push_back(logic.Name);
  for (int weight : logic.Weights) fields.push_back(std::to_string(weight));
  fields.insert(fields.end(), logic.Memo.begin(), logic.Memo.end());
  return JoinRatioFields(fields);
}

std::optional<RatioLogic> RatioAt(const NameValueList& ratioList, int index) {
  // An index outside the list and a line that does not parse give the caller the same empty
  // result.
  if (index < 0 || static_cast<size_t>(index) >= ratioList.Count()) return std::nullopt;
  return ParseRatioLine(ratioList[static_cast<size_t>(index)]);
}

std::vector<std::string> DefaultRatioLines() {
  const std::string prefix = Utf8ToSjis("予想ロジック");
  std::vector<std::string> lines;
  for (int n = 1; n <= kDefaultLogics; ++n) {
    char number[8];
    // The width of 2 pads single digits, so the first name ends in " 1". That blank makes
    // JoinRatioFields quote the name, which would otherwise read back as two fields.
    std::snprintf(number, sizeof number, "%2d", n);
    RatioLogic logic;
    logic.Name = prefix + number;
    lines.push_back(RatioLineOf(logic));
  }
  return lines;
}

std::filesystem::path RatioFile(const std::filesystem::path& dataDir) {
  return dataDir / "Data" / "Ratio.txt";
}

std::filesystem::path RatioBackupFile(const std::filesystem::path& dataDir) {
  return dataDir / "Data" / "Ratio.bak";
}

void RatioActivationDuty(ProgramContext& context) {
  const std::filesystem::path file = RatioFile(context.DataDir);
  std::optional<std::string> bytes = ReadFileBytes(file);
  std::vector<std::string> lines;
  if (bytes) {
    lines = SplitLines(*bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string why;
      // All lines are checked before the list is assigned or the backup written, so a bad line
      // leaves both as they were. A damaged file is reported and not overwritten with defaults.
      if (!ParseRatioLine(lines[i], &why)) {
        throw KvError(file.string() + " line " + std::to_string(i + 1) + ": " + why);
      }
    }
  } else {
    lines = DefaultRatioLines();
    WriteFileAtomically(file, JoinLines(lines));
  }
  context.RatioList.Assign(std::move(lines));
  // The backup holds the list as it was at activation; SaveRatioList and ImportRatioFile do not
  // touch it.
  WriteFileAtomically(RatioBackupFile(context.DataDir), JoinLines(context.RatioList.Lines()));
}

void SaveRatioList(const ProgramContext& context) {
  WriteFileAtomically(RatioFile(context.DataDir), JoinLines(context.RatioList.Lines()));
}

std::string ImportedRatioLine(std::string_view line) {
  std::vector<std::string> fields = SplitRatioFields(line);
  // Short lines are padded with empty fields, which the loop below turns into weights of 0.
  if (fields.size() < kRatioWeights + 1) fields.resize(kRatioWeights + 1);
  for (size_t k = 1; k <= kRatioWeights; ++k) {
    int value = 0;
    if (!WholeNumber(fields[k], value)) value = 0;
    // Out-of-range weights are pulled to the nearest limit, so 150 becomes 100. Name and memo
    // fields keep their content.
    fields[k] = std::to_string(std::clamp(value, kRatioMin, kRatioMax));
  }
  return JoinRatioFields(fields);
}

std::optional<size_t> ImportRatioFile(ProgramContext& context, std::string_view bytes,
                                      EmptyImport empty) {
  if (empty == EmptyImport::Refuse && IsEmptyExchange(bytes)) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string_view line : SplitLineViews(bytes)) lines.push_back(ImportedRatioLine(line));
  // The file is written before the list is replaced, so a write that throws leaves RatioList
  // unchanged. JoinLines also needs the lines before they are moved away.
  WriteFileAtomically(RatioFile(context.DataDir), JoinLines(lines));
  context.RatioList.Assign(std::move(lines));
  return context.RatioList.Count();
}

std::vector<std::string> ExportedRatioLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = SplitRatioFields(line);
    // Unlike import, nothing is repaired here: a line that is too short or has a bad weight is
    // left out, and a good one is kept with its own quoting and spacing.
    if (fields.size() < kRatioWeights + 1) continue;
    bool inRange = true;
    for (size_t k = 1; k <= kRatioWeights && inRange; ++k) {
      int value = 0;
      inRange = WholeNumber(fields[k], value) && value >= kRatioMin && value <= kRatioMax;
    }
    if (inRange) kept.push_back(line);
  }
  return kept;
}

ExportResult ExportRatioFile(const ProgramContext& context, std::string_view today) {
  ExportResult result;
  // The source is the file on disk and not RatioList, so edits that have not been saved are not
  // exported.
  std::optional<std::string> bytes = ReadFileBytes(RatioFile(context.DataDir));
  if (!bytes) return result;
  const std::vector<std::string> kept = ExportedRatioLines(SplitLines(*bytes));
  result.File = context.RatioDir / ExportFileName(today, "Ratio");
  WriteFileAtomically(result.File, JoinLines(kept));
  // Set after the write has returned, so this status means the file is there.
  result.Status = ExportStatus::Written;
  result.Lines = kept.size();
  return result;
}

void WriteRatioSelection(SettingsStore& settings, const ProgramContext& context) {
  if (!settings.Open()) return;
  for (size_t i = 0; i < 3; ++i) {
    // The keys count from 1 while the array counts from 0: RatioSelection[0] is stored as
    // "Ratio1".
    settings.Write("Ratio" + std::to_string(i + 1), std::to_string(context.RatioSelection[i]));
  }
  settings.Close();
}

}  // namespace kv
