#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kv {

// What the results files hold that the calendar and the horse index must list: gathered while the
// line files are checked, compared once the calendar and every horse-index pair have been read.
struct ResultsCover {
  struct Race {
    size_t file;       // into files
    std::string date;  // yyyymmdd
    std::string code;  // the calendar's slot code: course, meeting and day, one hex digit each
  };
  struct Runner {
    size_t file;               // into files
    std::string registration;  // 10 digits
    std::string runCode;       // as the horse index stores it
  };
  std::vector<std::filesystem::path> files;
  std::vector<Race> races;      // of the SR files, days the calendar records
  std::vector<Runner> runners;  // of the SU, UL and UF files, horses the index records
};

}  // namespace kv
