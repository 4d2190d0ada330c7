#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/ProgramContext.h"
#include "base/Progress.h"

namespace kv {

// The CSV batch's files of every meeting day from one date to another, from the figures engine:
// for each day the meeting selection lists in the range, the file the batch writes for it
// ("yyyymmdd.csv", the same bytes), in `folder`.
struct CsvRangeResult {
  size_t Days = 0;     // files written
  size_t Runners = 0;  // runner lines in them
};

// `from` and `to`: "yyyymmdd" (the caller has checked them), both included. `context`: DataDir
// and the reference lists. The files of a year are put on disk together and then each replaces
// its old one atomically; when the engine stops on an error, the days before it are written and
// the error is thrown. Throws KvError("Cannot create" + path) when a file cannot be written.
CsvRangeResult WriteCsvRange(const ProgramContext& context, const std::string& from,
                             const std::string& to, const std::filesystem::path& folder,
                             Progress& progress, unsigned threads = 0);

}  // namespace kv
