/*
 * Copies filter lines between the store's file and exchange files and names the exports by date.
 * An import checks everything before its single write, so a refusal leaves the store as it was.
 */
#include "selection/FilterExchange.h"

#include <ctime>
#include <system_error>
#include <vector>

#include "platform/FileIo.h"
#include "platform/LocalTime.h"
#include "selection/FilterFile.h"
#include "store/LineFile.h"

namespace kv {

std::string TodayYmd() {
  const std::tm local = LocalTimeNow();
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

std::string ExportFileName(std::string_view ymd, std::string_view kind) {
  return std::string(ymd) + std::string(kind) + ".txt";
}

FilterImportResult ImportFilterFile(const std::filesystem::path& source,
                                    const std::filesystem::path& storeFile, EmptyImport empty) {
  const auto bytes = ReadFileBytes(source);
  if (!bytes) return {};
  // Checked ahead of the lines, so a blank file is reported as empty and not as a bad line.
  if (empty == EmptyImport::Refuse && IsEmptyExchange(*bytes)) return {false, std::nullopt, true};
  const std::vector<std::string> lines = SplitLines(*bytes);
  if (const auto bad = FirstInvalidFilterLine(lines)) return {false, bad};
  WriteFilterLines(storeFile, lines);
  return {true, std::nullopt};
}

bool ExportFilterFile(const std::filesystem::path& storeFile, const std::filesystem::path& target) {
  std::error_code error;
  // With the error code, a failed lookup counts as no file instead of throwing.
  if (!std::filesystem::exists(storeFile, error)) return false;
  std::vector<std::string> kept;
  for (std::string& line : ReadFilterLines(storeFile)) {
    // Lines of another length are left out silently; if none remains, an empty file is still
    // written and the result is true.
    if (line.size() == kFilterLineLength) kept.push_back(std::move(line));
  }
  WriteFileAtomically(target, JoinLines(kept));
  return true;
}

}  // namespace kv
