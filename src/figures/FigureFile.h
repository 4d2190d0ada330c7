#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/FiguredDay.h"

namespace kv {

// The figure cache's file of one year (Data/Cache/Figures yyyy.kvf; docs/store-format.md): the
// FiguredDay of every results day of the year, after a header that carries the fingerprint of the
// inputs the figures were computed from, the number of days, races and runners and the byte
// count and checksum of the body. A file is taken only when all of these match what its body
// holds, so a file cut short, doubled or changed in one byte is computed again. Each day is
// stored with its byte count and its race and runner counts, so that a reader can check the
// counts and hand the days out one by one without decoding them first.

// The bytes of one day in a file's body, made by EncodeFiguredDay and read by DecodeFiguredDay.
std::string EncodeFiguredDay(const FiguredDay& day);
// nullopt when `bytes` are not exactly one day's encoding.
std::optional<FiguredDay> DecodeFiguredDay(std::string_view bytes);
// The same into `day`, whose storage is reused (every member is overwritten); false when `bytes`
// are not exactly one day's encoding, `day` then holding what was read of them.
bool DecodeFiguredDayInto(std::string_view bytes, FiguredDay& day);

// The checksum of a file's body, taken piece by piece as the body is written: a 64-bit hash of
// four lanes of eight bytes each, mixed side by side (a year's body runs to megabytes and is
// summed whenever a job checks the cache).
class BodyChecksum {
 public:
  void Add(std::string_view bytes);
  uint64_t Value() const;

 private:
  static constexpr size_t kLanes = 4;
  static constexpr size_t kBlock = 8 * kLanes;
  void Mix(const char* block);
  uint64_t m_lanes[kLanes] = {0x27D4EB2F165667C5ull, 0x165667B19E3779F9ull, 0x85EBCA77C2B2AE63ull,
                              0x9E3779B97F4A7C15ull};
  uint64_t m_total = 0;
  char m_block[kBlock] = {};
  size_t m_pending = 0;  // bytes of m_block not mixed yet
};

// A year's file made as its days come (in date order). The body is kept, or with a sink handed
// to it piece by piece and not kept (the header, which needs the whole body's counts and checksum,
// is then written last in front of it).
class FigureFileWriter {
 public:
  using Sink = std::function<bool(std::string_view)>;
  FigureFileWriter() = default;
  explicit FigureFileWriter(Sink sink) : m_sink(std::move(sink)) {}
  // `encoded`: EncodeFiguredDay of the day. False when the sink could not take it.
  bool Add(std::string_view encoded);
  // The file: header and body (without a sink).
  std::string Bytes(std::string_view fingerprint) const { return Header(fingerprint) + m_body; }
  // The header of the days added so far: kFigureFileHeaderBytes bytes.
  std::string Header(std::string_view fingerprint) const;
  size_t Days() const { return m_days; }

 private:
  Sink m_sink;
  std::string m_body;
  uint64_t m_bytes = 0;
  BodyChecksum m_checksum;
  uint64_t m_days = 0;
  uint64_t m_races = 0;
  uint64_t m_runners = 0;
};
inline constexpr size_t kFigureFileHeaderBytes = 64;

// A file taken apart: its header's fingerprint and counts, and each day's encoding (views into
// the bytes given). nullopt when the bytes do not begin with a whole header, when the body's byte
// count or checksum disagrees with the header, when the days of the body do not hold exactly the
// days, races and runners the header counts, or when `fingerprint` is given and differs.
struct FigureFileContents {
  std::string Fingerprint;
  uint64_t Races = 0;
  uint64_t Runners = 0;
  std::vector<std::string_view> Days;
};
std::optional<FigureFileContents> OpenFigureFile(std::string_view bytes,
                                                 std::string_view fingerprint = {});
// The same for a file just written with `header` (FigureFileWriter::Header): taken when it begins
// with that very header and its body has the header's byte count and counts, without summing the
// body again (its writer did; another program's file that replaced it has another header or, made
// from the same inputs, the same bytes).
std::optional<FigureFileContents> OpenWrittenFigureFile(std::string_view bytes,
                                                        std::string_view header);

// The whole file of `days` under `fingerprint` (16 hexadecimal digits).
std::string FigureFileBytes(std::string_view fingerprint, const std::vector<FiguredDay>& days);
// Every day of a file; nullopt when OpenFigureFile refuses it or a day does not decode.
std::optional<std::vector<FiguredDay>> ReadFigureFile(std::string_view bytes);

}  // namespace kv
