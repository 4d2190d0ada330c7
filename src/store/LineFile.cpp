/*
 * Turns the store's text files into lines and back. Splitting goes through one scanner that yields
 * views, and the functions that return strings copy those views while the buffer behind them still
 * exists. Plain reads answer an unreadable file with no lines, whereas a load for a rewrite first
 * waits for the lock and lets a read error through, so that an unreadable file is not mistaken for
 * an empty one and written over.
 */
#include "store/LineFile.h"

#include <cstring>

#include "platform/FileIo.h"

namespace kv {

std::vector<std::string> SplitLines(std::string_view bytes) {
  auto views = SplitLineViews(bytes);
  return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string_view> SplitLineViews(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    // The first CR or LF after `start`: memchr for each, the LF search bounded by the CR found.
    const char* from = bytes.data() + start;
    size_t left = bytes.size() - start;
    if (*from == '\r' || *from == '\n') {  // an empty line (slot files hold many): no search
      lines.emplace_back(bytes.substr(start, 0));
      // `left > 1` keeps `from[1]` inside the buffer when a CR is the very last byte.
      start += (*from == '\r' && left > 1 && from[1] == '\n') ? 2 : 1;
      continue;
    }
    const void* cr = std::memchr(from, '\r', left);
    size_t span = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - from) : left;
    // In "a\nb\r\n" the CR is at 3, so this looks through 3 bytes and the LF cuts the span to 1.
    // In "a\r\n" it sees just "a", finds nothing, and the CR ends the line.
    const void* lf = std::memchr(from, '\n', span);
    if (lf != nullptr) span = static_cast<size_t>(static_cast<const char*>(lf) - from);
    size_t end = start + span;
    lines.emplace_back(bytes.substr(start, end - start));
    // The text ran out without an ending, so there is no byte at `end` to look at below.
    if (end == bytes.size()) break;
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const auto& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::vector<std::string> ReadStoreLines(const std::filesystem::path& file) {
  auto bytes = ReadFileBytesIfReadable(file);
  if (!bytes) return {};
  return SplitLines(*bytes);
}

std::string ReadStoreLine(const std::filesystem::path& file, size_t index) {
  auto lines = ReadStoreLines(file);
  return index < lines.size() ? lines[index] : std::string();
}

std::vector<std::string> LoadForRewrite(const std::filesystem::path& file, bool& existed) {
  return SplitLines(LoadBytesForRewrite(file, existed));
}

std::string LoadBytesForRewrite(const std::filesystem::path& file, bool& existed,
                                std::chrono::milliseconds lockWait) {
  WaitUntilUnlocked(file, lockWait);
  auto bytes = ReadFileBytes(file);
  existed = bytes.has_value();
  return bytes ? std::move(*bytes) : std::string();
}

void SaveRewrite(const std::filesystem::path& file, std::string_view bytes) {
  WaitUntilUnlocked(file);
  FileLock lock(file);
  WriteFileAtomically(file, bytes);
}

}  // namespace kv
