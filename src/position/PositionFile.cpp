/*
 * Turns packed position records into text lines and back. Loading, indexing and counting share one
 * walk, ForEachRecord, which has RecordDigits check a length field before the callback touches the
 * bytes it announces. ParseRecords collects the results of that walk, with PlainLine or
 * IndexedLine deciding their form. SavePositions goes the other way and drops an index prefix, so
 * the file holds bare lines again.
 */
#include "position/PositionFile.h"

#include <cstdint>
#include <vector>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "position/PackedDigits.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

// Unpacking gives two characters per byte, so the resize cuts the filler of an odd count: 5 digits
// sit in 3 bytes, unpack to 6 characters and are cut to 5.
std::string PlainLine(std::string_view packed, size_t digits) {
  std::string line = UnpackDecimal(packed);
  line.resize(digits);
  return line;
}

std::string IndexedLine(std::string_view packed, size_t digits) {
  return PositionFile::IndexEntry(PlainLine(packed, digits));
}

template <typename MakeEntry>
std::vector<std::string> ParseRecords(std::string_view bytes, const std::filesystem::path& path,
                                      MakeEntry makeEntry) {
  std::vector<std::string> lines;
  PositionFile::ForEachRecord(bytes, path, [&](size_t offset, size_t digits) {
    lines.push_back(makeEntry(bytes.substr(offset + 4, (digits + 1) / 2), digits));
  });
  return lines;
}

}  // namespace

// Checked before anything is allocated for the record.
size_t PositionFile::RecordDigits(std::string_view bytes, size_t offset,
                                  const std::filesystem::path& path) {
  uint32_t raw = 0;
  for (int i = 3; i >= 0; --i) {
    // Going from the last byte to the first puts the least significant one lowest: 2C 01 00 00
    // gives 300. The unsigned cast keeps bytes above 7F from being sign-extended into the higher
    // bits.
    raw = (raw << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
  }
  const auto length = static_cast<int32_t>(raw);
  const size_t left = bytes.size() - offset - 4;
  // The sign test has to come first: -1 cast to size_t and increased by 1 wraps to 0, which would
  // pass the size test.
  if (length < 0 || (static_cast<size_t>(length) + 1) / 2 > left) {
    throw KvError("Damaged position file " + path.string() + ": the record at offset " +
                  std::to_string(offset) + " claims " + std::to_string(length) +
                  " digits but only " + std::to_string(left) + " bytes follow");
  }
  return static_cast<size_t>(length);
}

size_t PositionFile::LoadPositions(NameValueList& list, const std::filesystem::path& path) const {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return 0;
  // Parsing ends before the list is touched, so a damaged record further on cannot leave half a
  // file in it.
  std::vector<std::string> lines = ParseRecords(*bytes, path, PlainLine);
  const size_t count = lines.size();
  if (list.Empty()) {
    list.Assign(std::move(lines));
  } else {
    for (auto& line : lines) list.Add(std::move(line));
  }
  return count;
}

size_t PositionFile::LoadPositionIndex(NameValueList& index,
                                       const std::filesystem::path& path) const {
  index.Clear();
  const auto bytes = ReadFileBytes(path);
  if (!bytes) return 0;
  index.Assign(ParseRecords(*bytes, path, IndexedLine));
  return index.Count();
}

std::vector<std::string> PositionFile::IndexEntries(std::string_view bytes,
                                                    const std::filesystem::path& path) {
  return ParseRecords(bytes, path, IndexedLine);
}

size_t PositionFile::CountRecords(std::string_view bytes, const std::filesystem::path& path) {
  size_t count = 0;
  ForEachRecord(bytes, path, [&](size_t, size_t) { ++count; });
  return count;
}

std::string PositionFile::LineAt(std::string_view bytes, size_t offset, size_t digits) {
  return PlainLine(bytes.substr(offset + 4, (digits + 1) / 2), digits);
}

std::string PositionFile::IndexEntry(std::string_view line) {
  std::string entry;
  // Room for 16 key characters and the "=". A shorter line becomes its own key: 1234 gives
  // 1234=1234.
  entry.reserve(line.size() + 17);
  entry.append(line.substr(0, 16)).append("=").append(line);
  return entry;
}

void PositionFile::IndexPositionLines(NameValueList& list) const {
  // The lines must still be plain here: an entry already indexed would get a second prefix.
  std::vector<std::string> entries;
  entries.reserve(list.Count());
  for (const auto& line : list.Lines()) entries.push_back(IndexEntry(line));
  list.Assign(std::move(entries));
}

size_t PositionFile::SavePositions(const NameValueList& list, const std::filesystem::path& path,
                                   Progress& progress) const {
  progress.SetMax(static_cast<int>(list.Count()));
  std::string bytes;
  for (const auto& entry : list.Lines()) {
    const size_t eq = entry.find('=');
    const std::string_view line =
        eq == std::string::npos ? std::string_view(entry) : std::string_view(entry).substr(eq + 1);
    // The field counts digits, not bytes: a line of 5 digits stores 5 here and is followed by 3
    // bytes.
    const auto length = static_cast<uint32_t>(line.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    AppendPackedDigits(bytes, line);
    progress.Step();
  }
  WriteFileAtomically(path, bytes);
  return list.Count();
}

}  // namespace kv
