/*
 * Makes a uniquely named folder on construction and deletes its tree on destruction.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <string>

namespace kv {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp", std::make_error_code(std::errc::io_error));
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // With ec, a failed removal is ignored instead of throwing from the destructor.
  std::filesystem::remove_all(m_path, ec);
}

}  // namespace kv
