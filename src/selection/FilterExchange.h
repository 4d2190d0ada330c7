#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "selection/ExchangeImport.h"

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
  bool empty = false;  // refused because it holds no line (IsEmptyExchange)
};

// Reads `source` and, when every line passes FilterLineValid, writes its lines unchanged (each
// ending CR LF) over `storeFile`. Anything refused leaves `storeFile` untouched: a missing file
// (without a line number), and a file without a line unless `empty` allows it. Throws KvError
// when the source cannot be read (a FIFO is not waited for) or the write fails.
FilterImportResult ImportFilterFile(const std::filesystem::path& source,
                                    const std::filesystem::path& storeFile,
                                    EmptyImport empty = EmptyImport::Refuse);

// When `storeFile` exists, writes its lines of exactly 250 characters to `target` (replacing a
// file of that name) and returns true; false when there is no filter file. Throws KvError when
// the write fails.
bool ExportFilterFile(const std::filesystem::path& storeFile, const std::filesystem::path& target);

}  // namespace kv
