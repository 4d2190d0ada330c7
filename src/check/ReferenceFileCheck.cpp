/*
 * Checks packed files by their length and, when asked, their digits, and position.dat by having
 * its records counted.
 */
#include "check/ReferenceFileCheck.h"

#include <string>

#include "platform/KvError.h"
#include "position/PositionFile.h"

namespace kv {

namespace fs = std::filesystem;

void ReferenceFileCheck::CheckPacked(const fs::path& file, size_t entry, bool decimal, Mend mend) {
  auto bytes = Read(file, mend);
  if (!bytes) return;
  if (bytes->size() % entry != 0) {
    Problem(file, 0,
            std::to_string(bytes->size()) + " bytes, not whole entries of " + std::to_string(entry),
            mend);
  }
  if (!decimal) return;
  // Stops before a cut last entry, which the length check has already reported: 20 bytes in
  // entries of 6 give three entries here.
  for (size_t at = 0; at + entry <= bytes->size(); at += entry) {
    for (size_t b = at; b < at + entry; ++b) {
      // A byte holds two digits, so 0x3A fails on its low half.
      if ((Byte(*bytes, b) >> 4) > 9 || (Byte(*bytes, b) & 0xF) > 9) {
        Problem(file, at / entry + 1,
                "entry " + std::to_string(at / entry + 1) + " holds a digit that is not decimal",
                mend);
        // One report is enough for an entry, however many of its digits are wrong.
        break;
      }
    }
  }
}

void ReferenceFileCheck::CheckPositions(const fs::path& file) {
  if (auto bytes = Read(file, Mend::Positions)) {
    try {
      // The count itself is not needed; a KvError from it is the finding.
      PositionFile::CountRecords(*bytes, file);
    } catch (const KvError& e) {
      Problem(file, 0, e.what(), Mend::Positions);
    }
  }
}

}  // namespace kv
