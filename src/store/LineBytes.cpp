/*
 * Holds the bytes behind line views: loaded buffers stay whole, later lines are copied into
 * append-only chunks. FollowedByCrLf searches only the loaded buffers, since Keep ends every copy
 * with CR LF.
 */
#include "store/LineBytes.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace kv {

std::string_view LineBytes::Adopt(std::string bytes) {
  // The string sits on the heap because a short one stores its bytes inside itself, and growing
  // the vector would move them.
  m_adopted.push_back(std::make_unique<std::string>(std::move(bytes)));
  return *m_adopted.back();
}

std::string_view LineBytes::Adopt(MappedFile file) {
  m_mapped.push_back(std::move(file));
  return m_mapped.back().Bytes();
}

std::string_view LineBytes::Keep(std::string_view line) {
  constexpr size_t kChunkBytes = 64 * 1024;
  size_t needed = line.size() + 2;
  // A 553-byte line needs 555 bytes, so a 65536-byte chunk takes 118; the next opens a new chunk.
  if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < needed) {
    size_t size = std::max(kChunkBytes, needed);
    m_chunks.push_back(Chunk{std::make_unique_for_overwrite<char[]>(size), size, 0});
  }
  Chunk& chunk = m_chunks.back();
  char* at = chunk.data.get() + chunk.used;
  char* end = std::copy(line.begin(), line.end(), at);
  end[0] = '\r';
  end[1] = '\n';
  chunk.used += needed;
  return std::string_view(at, line.size());
}

bool LineBytes::FollowedByCrLf(std::string_view line) const {
  // A default-made view, such as an empty padded slot, points at no bytes.
  if (line.data() == nullptr) return false;
  // std::less orders pointers into unrelated buffers, which plain < does not guarantee.
  std::less<const char*> before;
  std::optional<bool> inside;
  auto look = [&](std::string_view buffer) {
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    if (before(line.data(), begin) || before(end, line.data())) return;
    // 0 for a last line without an ending, so nothing past the buffer is read.
    size_t after = static_cast<size_t>(end - line.data()) - line.size();
    inside = after >= 2 && line.data()[line.size()] == '\r' && line.data()[line.size() + 1] == '\n';
  };
  for (const auto& buffer : m_adopted) {
    look(*buffer);
    if (inside) return *inside;
  }
  for (const auto& file : m_mapped) {
    look(file.Bytes());
    if (inside) return *inside;
  }
  return true;  // a kept line
}

}  // namespace kv
