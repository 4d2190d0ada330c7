#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

// Tells which files under a folder were replaced (a new file renamed over the old one, even with
// the same bytes) since the object was made. Each file is held open meanwhile, so that its inode
// number cannot be given to a new file and two files are never taken for one.
class ReplacedFiles {
 public:
  explicit ReplacedFiles(const std::filesystem::path& root) : m_root(root) {
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      if (!item.is_regular_file()) continue;
      const int fd = ::open(item.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) m_held[Relative(item.path())] = fd;
    }
  }
  ~ReplacedFiles() {
    for (const auto& [name, fd] : m_held) ::close(fd);
  }
  ReplacedFiles(const ReplacedFiles&) = delete;
  ReplacedFiles& operator=(const ReplacedFiles&) = delete;

  // Files held that now stand for another inode or are gone, in name order.
  std::vector<std::string> Names() const {
    std::vector<std::string> replaced;
    for (const auto& [name, fd] : m_held) {
      struct stat held {};
      struct stat now {};
      if (::fstat(fd, &held) != 0 || ::stat((m_root / name).c_str(), &now) != 0 ||
          held.st_ino != now.st_ino) {
        replaced.push_back(name);
      }
    }
    return replaced;
  }

 private:
  std::string Relative(const std::filesystem::path& file) const {
    return file.lexically_relative(m_root).generic_string();
  }
  std::filesystem::path m_root;
  std::map<std::string, int> m_held;
};

}  // namespace kv::test
