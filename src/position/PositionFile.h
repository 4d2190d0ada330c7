#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/NameValueList.h"
#include "base/Progress.h"

namespace kv {

// The position file ("Data/position.dat" and every position file the user registers or downloads):
// records without a file header, one per race, each a 32-bit signed digit count L (least
// significant byte first) followed by ceil(L / 2) bytes of packed digits; an odd L leaves a 0
// filler in the low nibble of the last byte. Reading a record gives the race's position line
// (see PositionLine.h). PositionIndex holds one entry per record in file order: the line's first
// 16 characters (its RaceKey), "=", and the whole line.
//
// PositionFile holds no state; create one for a job.
class PositionFile {
 public:
  // Appends one position line per record of the file at `path` to `list`, in file order, and
  // returns the number appended. A missing file gives none. Reading stops when fewer than 4 bytes
  // remain for a length field. A length field that is negative or larger than the bytes left
  // throws KvError naming the file and the record's offset, and `list` is left unchanged.
  size_t LoadPositions(NameValueList& list, const std::filesystem::path& path) const;

  // Writes one record per entry of `list`, in list order, from the entry's value (the text after
  // the first "="; the whole entry when it has none), as the whole new content of `path` (an
  // existing file is replaced atomically). `progress` gets the entry count as maximum and one step
  // per entry. Returns the number of records. Throws KvError("Cannot create" + path).
  size_t SavePositions(const NameValueList& list, const std::filesystem::path& path,
                       Progress& progress) const;

  // Turns every entry of `list` (plain position lines) into PositionIndex form: its first 16
  // characters, "=", and the entry.
  void IndexPositionLines(NameValueList& list) const;

  // Empties `index` and fills it from the file at `path` straight in PositionIndex form; the same
  // as Clear, LoadPositions and IndexPositionLines without holding the lines twice. Returns the
  // number of entries; throws like LoadPositions (the index is then left empty).
  size_t LoadPositionIndex(NameValueList& index, const std::filesystem::path& path) const;

  // The PositionIndex entries of the position file content `bytes`, in file order; throws KvError
  // like LoadPositions, naming `path`.
  static std::vector<std::string> IndexEntries(std::string_view bytes,
                                               const std::filesystem::path& path);

  // Checks every length field of the position file content `bytes` and returns the number of
  // records; throws KvError like LoadPositions, naming `path`.
  static size_t CountRecords(std::string_view bytes, const std::filesystem::path& path);

  // Calls `record`(offset of its length field, digit count) for every record of the position file
  // content `bytes`, in file order; throws KvError like LoadPositions, naming `path`, before the
  // first damaged record is handed on.
  template <typename Record>
  static void ForEachRecord(std::string_view bytes, const std::filesystem::path& path,
                            Record&& record) {
    size_t offset = 0;
    while (bytes.size() - offset >= 4) {
      const size_t digits = RecordDigits(bytes, offset, path);
      record(offset, digits);
      offset += 4 + (digits + 1) / 2;
    }
  }

  // The digit count of the record whose length field starts at `offset` (4 bytes at least are
  // left), checked against the bytes that follow it; throws KvError naming `path` and the offset.
  static size_t RecordDigits(std::string_view bytes, size_t offset,
                             const std::filesystem::path& path);

  // The position line of the record whose length field starts at `offset` in `bytes`.
  static std::string LineAt(std::string_view bytes, size_t offset, size_t digits);

  // The PositionIndex entry of one position line.
  static std::string IndexEntry(std::string_view line);
};

}  // namespace kv
