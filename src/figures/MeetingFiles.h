#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "figures/MappedLines.h"

namespace kv {

// The JRA results files one worker of the figures engine reads (a meeting's SR and SU file by
// year, course 1-10 and meeting number), each opened and split into lines once while it is in
// use. At most `keep` files stay open, the least recently used going first: a race day reads two
// or three meetings, and a meeting's days lie within a few weeks. Not for use by two threads.
class MeetingFiles {
 public:
  MeetingFiles(std::filesystem::path dataDir, size_t keep);

  // The file's lines; nullptr when the file is missing or the parts name no store file ("yyyy"
  // of four digits, course 1-10, meeting 1-99).
  std::shared_ptr<const MappedLines> Races(std::string_view year, int course, int meeting) {
    return Get(true, year, course, meeting);
  }
  std::shared_ptr<const MappedLines> Runners(std::string_view year, int course, int meeting) {
    return Get(false, year, course, meeting);
  }
  // Files opened from disk so far.
  size_t Opened() const { return m_opened; }

 private:
  struct Entry {
    std::shared_ptr<const MappedLines> lines;  // null: missing
    std::list<uint64_t>::iterator use;
  };
  std::shared_ptr<const MappedLines> Get(bool races, std::string_view year, int course,
                                         int meeting);

  std::filesystem::path m_dataDir;
  size_t m_keep;
  std::unordered_map<uint64_t, Entry> m_files;
  std::list<uint64_t> m_uses;  // most recent first
  size_t m_opened = 0;
};

}  // namespace kv
