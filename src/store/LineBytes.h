#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"

namespace kv {

// The bytes the lines of a LineFileImage point into: the file as loaded, kept whole, and every
// line filed since, copied into large chunks. Nothing is freed or moved before the owner goes, so
// views handed out stay valid for the owner's life (moving the owner keeps them valid too).
class LineBytes {
 public:
  // Takes over a whole buffer (a loaded file) and returns a view of all of it.
  std::string_view Adopt(std::string bytes);
  // The same for a file mapped whole.
  std::string_view Adopt(MappedFile file);
  // Copies `line`, followed by CR LF, and returns a view of the copy without the CR LF.
  std::string_view Keep(std::string_view line);
  // Whether the bytes right after `line` (a view handed out here) are CR LF.
  bool FollowedByCrLf(std::string_view line) const;

 private:
  struct Chunk {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t used = 0;
  };
  std::vector<std::unique_ptr<std::string>> m_adopted;
  std::vector<MappedFile> m_mapped;
  std::vector<Chunk> m_chunks;
};

}  // namespace kv
