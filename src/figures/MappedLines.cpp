/*
 * Maps a store file and splits it into views that point into m_file, so m_file must be initialised
 * before m_lines.
 */
#include "figures/MappedLines.h"

#include "store/LineFile.h"

namespace kv {

std::shared_ptr<const MappedLines> MappedLines::Open(const std::filesystem::path& file) {
  std::optional<MappedFile> mapped = MappedFile::Open(file);
  if (!mapped) return nullptr;
  return std::make_shared<const MappedLines>(std::move(*mapped));
}

MappedLines::MappedLines(MappedFile file)
    : m_file(std::move(file)), m_lines(SplitLineViews(m_file.Bytes())) {}

}  // namespace kv
