#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Moving Data/Filter.txt between the store and the user's exchange folder (UserDir/Filter).

// Today's local date on the process's clock (LocalTimeNow) as "yyyymmdd".
std::string TodayYmd();

// The name of an exported exchange file: the date "yyyymmdd" followed by the kind and ".txt"
// ("20190720Filter.txt", "20190720Ratio.txt").
std::string ExportFileName(std::string_view ymd, std::string_view kind);

struct FilterImportResult {
  bool imported = false;
  // The 1-based number of the first line the filter line check refused; nullopt when imported
  // or when the file could not be read at all.
  std::optional<size_t> badLine;
};

// Reads `source` and, when every line passes FilterLineValid, writes its lines unchanged (each
// ending CR LF) over `storeFile`. Anything refused leaves `storeFile` untouched. A file that
// cannot be read is refused without a line number. Throws KvError when the write fails.
FilterImportResult ImportFilterFile(const std::filesystem::path& source,
                                    const std::filesystem::path& storeFile);

// When `storeFile` exists, writes its lines of exactly 250 characters to `target` (replacing a
// file of that name) and returns true; false when there is no filter file. Throws KvError when
// the write fails.
bool ExportFilterFile(const std::filesystem::path& storeFile, const std::filesystem::path& target);

}  // namespace kv
