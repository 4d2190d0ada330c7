/*
 * Turns FiguredDay records into length-prefixed bytes, frames them behind a 64-byte header, and
 * takes such files apart again. On the way out EncodeFiguredDay makes a day's bytes and
 * FigureFileWriter adds them to its totals and checksum, so the header is complete only after the
 * last day. On the way in TakeApart checks the header and steps from day to day by their byte
 * counts, and Cursor decodes a single day. The encoder and the two Read functions go through the
 * fields in the same order and must be changed together.
 */
#include "figures/FigureFile.h"

#include <algorithm>
#include <cstring>

#include "platform/LittleEndian.h"

namespace kv {
namespace {

constexpr std::string_view kMagic = "KVFIG4\r\n";
constexpr size_t kFingerprintLength = 16;
// Magic, fingerprint and five eight-byte numbers: 8 + 16 + 40 = 64, which must equal the room a
// sink's user leaves in front of the body.
constexpr size_t kHeaderLength = 8 + kFingerprintLength + 5 * 8;
static_assert(kHeaderLength == kFigureFileHeaderBytes);

uint64_t Checksum(std::string_view bytes) {
  BodyChecksum checksum;
  checksum.Add(bytes);
  return checksum.Value();
}

// The cast keeps the bit pattern: -1 is stored as four 0xFF bytes and Cursor::Int gives -1 back.
void PutInt(std::string& out, int32_t value) {
  AppendLittleEndian(out, static_cast<uint32_t>(value), 4);
}
void PutText(std::string& out, std::string_view text) {
  // No stored text comes near 64 KiB; a longer one is cut rather than breaking the layout.
  const size_t length = text.size() < 0xFFFF ? text.size() : 0xFFFF;
  AppendLittleEndian(out, length, 2);
  out.append(text.data(), length);
}

// Reads the body back; every read is checked against the bytes left.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}
  bool Ok() const { return m_ok; }
  bool AtEnd() const { return m_at == m_bytes.size(); }
  // Yields 0 when too few bytes are left, which looks like a stored 0, so callers have to ask Ok()
  // before relying on a value.
  uint64_t Number(size_t bytes) {
    if (!Have(bytes)) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
      // Lowest byte first: 2C 01 gives 0x2C + (0x01 << 8) = 300. The unsigned char cast keeps
      // bytes from 0x80 up from being sign-extended into the higher bits.
      value |= static_cast<uint64_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
    }
    m_at += bytes;
    return value;
  }
  int32_t Int() { return static_cast<int32_t>(static_cast<uint32_t>(Number(4))); }
  // Into `text`, whose storage is reused: a reader decodes days one after the other into one
  // FiguredDay.
  void Text(std::string& text) {
    const size_t length = static_cast<size_t>(Number(2));
    // After a failed length read this fails too, even for length 0, so a reused string never keeps
    // an earlier day's text.
    if (!Have(length)) {
      text.clear();
      return;
    }
    text.assign(m_bytes.data() + m_at, length);
    m_at += length;
  }

 private:
  // A failure sticks: later reads fail even if they would fit, so one Ok() after a run of reads
  // covers them all. m_at never passes the end, so the subtraction cannot wrap.
  bool Have(size_t bytes) {
    if (m_ok && m_bytes.size() - m_at >= bytes) return true;
    m_ok = false;
    return false;
  }
  std::string_view m_bytes;
  size_t m_at = 0;
  bool m_ok = true;
};

// The element at `index` of a vector read into again, added when the vector is that short (a
// count from the bytes is not trusted to size it beforehand).
template <typename T>
T& Reused(std::vector<T>& items, size_t index) {
  // `index` may be at most the current size, so callers go up one at a time.
  if (index == items.size()) items.emplace_back();
  return items[index];
}

void ReadRunner(Cursor& in, FiguredRunner& runner) {
  runner.Place = static_cast<uint16_t>(in.Number(2));
  runner.Waku = in.Int();
  runner.Umaban = in.Int();
  runner.RaceFinish = in.Int();
  runner.Abnormality = in.Int();
  runner.RunCount = in.Int();
  runner.Hosei = in.Int();
  for (std::string* text :
       {&runner.RunnerKey, &runner.HorseName, &runner.JockeyCode, &runner.TenText,
        &runner.TenIndexText, &runner.LastText, &runner.LastIndexText, &runner.LossText,
        &runner.LevelText, &runner.PerfText}) {
    in.Text(*text);
  }
}

void ReadRace(Cursor& in, FiguredRace& race, uint64_t& runners) {
  race.CourseIndex = static_cast<uint8_t>(in.Number(1));
  race.RaceIndex = static_cast<uint8_t>(in.Number(1));
  for (std::string* text : {&race.RaceKey, &race.CourseCode, &race.RaceNo, &race.TrackCode,
                            &race.Distance, &race.RaceType, &race.ClassCode, &race.Grade}) {
    in.Text(*text);
  }
  race.Kai = in.Int();
  race.Nichi = in.Int();
  race.ClassRank = in.Int();
  race.Registered = in.Int();
  const size_t count = static_cast<size_t>(in.Number(2));
  size_t read = 0;
  // Stops at the first failed read: a count of 65535 over a few bytes adds at most one runner
  // beyond those present.
  for (; read < count && in.Ok(); ++read) ReadRunner(in, Reused(race.Runners, read));
  // Drops runners left over from a longer race read into the same storage.
  race.Runners.resize(read);
  runners += count;
}

}  // namespace

namespace {
constexpr uint64_t k1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t k2 = 0xC2B2AE3D27D4EB4Full;

// Each step can be undone (both multipliers are odd), so for a given lane two different words
// never give the same result. Any change here makes the files already stored fail their checksum.
uint64_t MixLane(uint64_t lane, uint64_t word) {
  lane ^= word * k1;
  return ((lane << 31) | (lane >> 33)) * k2;
}

}  // namespace

void BodyChecksum::Mix(const char* block) {
  for (size_t lane = 0; lane < kLanes; ++lane) {
    uint64_t word;
    // Add passes pointers straight into the caller's bytes, which need not be aligned for a 64-bit
    // read.
    std::memcpy(&word, block + 8 * lane, 8);
    m_lanes[lane] = MixLane(m_lanes[lane], word);
  }
}

// The sum does not depend on how the bytes are cut up. Adding 40 bytes mixes one block of 32 and
// keeps 8; adding 30 more takes 24 to fill that block, mixes it and keeps 6.
void BodyChecksum::Add(std::string_view bytes) {
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (bytes.empty()) return;
  m_total += bytes.size();
  size_t at = 0;
  if (m_pending > 0) {
    const size_t take = std::min(kBlock - m_pending, bytes.size());
    std::memcpy(m_block + m_pending, bytes.data(), take);
    m_pending += take;
    at = take;
    if (m_pending < kBlock) return;
    Mix(m_block);
    m_pending = 0;
  }
  for (; at + kBlock <= bytes.size(); at += kBlock) Mix(bytes.data() + at);
  m_pending = bytes.size() - at;
  std::memcpy(m_block, bytes.data() + at, m_pending);
}

uint64_t BodyChecksum::Value() const {
  // Starting from the length tells apart bodies that differ only in how many bytes they have.
  // Nothing is changed here, so more bytes can be added afterwards.
  uint64_t hash = m_total;
  for (uint64_t lane : m_lanes) hash = MixLane(hash, lane);
  // The last 0 to 31 bytes fill no block and are folded in one at a time.
  for (size_t i = 0; i < m_pending; ++i) {
    hash ^= static_cast<unsigned char>(m_block[i]) * k1;
    hash = ((hash << 11) | (hash >> 53)) * k2;
  }
  hash ^= hash >> 33;
  hash *= k1;
  hash ^= hash >> 29;
  return hash;
}

std::string EncodeFiguredDay(const FiguredDay& day) {
  std::string out;
  size_t runners = 0;
  for (const FiguredRace& race : day.Races) runners += race.Runners.size();
  // A runner takes some 220 bytes, a race some 80: room for the day at once.
  out.reserve(64 + 96 * day.Races.size() + 256 * runners);
  // The day's own counts come first, so that a reader can check a file's counts day by day.
  AppendLittleEndian(out, 0, 4);  // byte count, set below
  AppendLittleEndian(out, day.Races.size(), 2);
  AppendLittleEndian(out, runners, 4);
  PutText(out, day.Line);
  for (const FiguredRace& race : day.Races) {
    AppendLittleEndian(out, race.CourseIndex, 1);
    AppendLittleEndian(out, race.RaceIndex, 1);
    for (const std::string* text : {&race.RaceKey, &race.CourseCode, &race.RaceNo, &race.TrackCode,
                                    &race.Distance, &race.RaceType, &race.ClassCode, &race.Grade}) {
      PutText(out, *text);
    }
    PutInt(out, race.Kai);
    PutInt(out, race.Nichi);
    PutInt(out, race.ClassRank);
    PutInt(out, race.Registered);
    AppendLittleEndian(out, race.Runners.size(), 2);
    for (const FiguredRunner& runner : race.Runners) {
      AppendLittleEndian(out, runner.Place, 2);
      for (int32_t value : {runner.Waku, runner.Umaban, runner.RaceFinish, runner.Abnormality,
                            runner.RunCount, runner.Hosei}) {
        PutInt(out, value);
      }
      for (const std::string* text :
           {&runner.RunnerKey, &runner.HorseName, &runner.JockeyCode, &runner.TenText,
            &runner.TenIndexText, &runner.LastText, &runner.LastIndexText, &runner.LossText,
            &runner.LevelText, &runner.PerfText}) {
        PutText(out, *text);
      }
    }
  }
  const uint64_t size = out.size();
  // The size includes its own four bytes: a day with no races and an empty line is 4 + 2 + 4 + 2 =
  // 12 bytes.
  for (size_t i = 0; i < 4; ++i) out[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return out;
}

std::optional<FiguredDay> DecodeFiguredDay(std::string_view bytes) {
  FiguredDay day;
  if (!DecodeFiguredDayInto(bytes, day)) return std::nullopt;
  return day;
}

bool DecodeFiguredDayInto(std::string_view bytes, FiguredDay& day) {
  Cursor in(bytes);
  const uint64_t size = in.Number(4);
  const size_t races = static_cast<size_t>(in.Number(2));
  const uint64_t runners = in.Number(4);
  // `day` is still untouched when this refuses the bytes.
  if (!in.Ok() || size != bytes.size()) return false;
  in.Text(day.Line);
  uint64_t counted = 0;
  size_t read = 0;
  for (; read < races && in.Ok(); ++read) ReadRace(in, Reused(day.Races, read), counted);
  day.Races.resize(read);
  // Bytes left over or a runner total that differs from the day's own count are refused as well as
  // a short read.
  return in.Ok() && in.AtEnd() && counted == runners;
}

bool FigureFileWriter::Add(std::string_view encoded) {
  Cursor in(encoded);
  in.Number(4);
  // The totals grow before the sink is asked, so after a false return the header no longer fits
  // what the sink has stored.
  m_races += in.Number(2);
  m_runners += in.Number(4);
  ++m_days;
  m_bytes += encoded.size();
  m_checksum.Add(encoded);
  if (m_sink) return m_sink(encoded);
  m_body.append(encoded);
  return true;
}

std::string FigureFileWriter::Header(std::string_view fingerprint) const {
  std::string file(kMagic);
  std::string print(fingerprint.substr(0, kFingerprintLength));
  // Pads a short fingerprint so that the header stays 64 bytes; only a full 16 characters will
  // match when the file is opened with the same fingerprint.
  print.resize(kFingerprintLength, '0');
  file += print;
  AppendLittleEndian(file, m_days, 8);
  AppendLittleEndian(file, m_races, 8);
  AppendLittleEndian(file, m_runners, 8);
  AppendLittleEndian(file, m_bytes, 8);
  AppendLittleEndian(file, m_checksum.Value(), 8);
  return file;
}

namespace {

std::optional<FigureFileContents> TakeApart(std::string_view bytes, std::string_view fingerprint,
                                            bool sumBody) {
  if (bytes.size() < kHeaderLength || bytes.substr(0, kMagic.size()) != kMagic) {
    return std::nullopt;
  }
  FigureFileContents contents;
  contents.Fingerprint = std::string(bytes.substr(kMagic.size(), kFingerprintLength));
  // An empty `fingerprint` accepts a file made from any inputs.
  if (!fingerprint.empty() && contents.Fingerprint != fingerprint) return std::nullopt;
  Cursor header(bytes.substr(kMagic.size() + kFingerprintLength, 5 * 8));
  const uint64_t days = header.Number(8);
  const uint64_t races = header.Number(8);
  const uint64_t runners = header.Number(8);
  const uint64_t bodyBytes = header.Number(8);
  const uint64_t checksum = header.Number(8);
  const std::string_view body = bytes.substr(kHeaderLength);
  // The byte count is compared first, so a file of the wrong length is refused without being
  // summed.
  if (bodyBytes != body.size() || (sumBody && checksum != Checksum(body))) return std::nullopt;
  size_t at = 0;
  while (at < body.size()) {
    // substr gives fewer than 10 bytes near the end of the body; the reads then fail and Ok()
    // below refuses the file.
    Cursor day(body.substr(at, 10));
    const uint64_t size = day.Number(4);
    contents.Races += day.Number(2);
    contents.Runners += day.Number(4);
    // A size of 0 would keep `at` in place and loop forever, and one beyond the remaining bytes
    // would run past the body.
    if (!day.Ok() || size < 10 || size > body.size() - at) return std::nullopt;
    contents.Days.push_back(body.substr(at, static_cast<size_t>(size)));
    at += static_cast<size_t>(size);
  }
  if (contents.Days.size() != days || contents.Races != races || contents.Runners != runners) {
    return std::nullopt;
  }
  return contents;
}

}  // namespace

std::optional<FigureFileContents> OpenFigureFile(std::string_view bytes,
                                                 std::string_view fingerprint) {
  return TakeApart(bytes, fingerprint, true);
}

std::optional<FigureFileContents> OpenWrittenFigureFile(std::string_view bytes,
                                                        std::string_view header) {
  // The header compared includes fingerprint and checksum, so TakeApart needs neither of them
  // again.
  if (header.size() != kHeaderLength || bytes.substr(0, kHeaderLength) != header) {
    return std::nullopt;
  }
  return TakeApart(bytes, {}, false);
}

std::string FigureFileBytes(std::string_view fingerprint, const std::vector<FiguredDay>& days) {
  FigureFileWriter writer;
  // Without a sink Add always returns true, so its result is not needed.
  for (const FiguredDay& day : days) writer.Add(EncodeFiguredDay(day));
  return writer.Bytes(fingerprint);
}

std::optional<std::vector<FiguredDay>> ReadFigureFile(std::string_view bytes) {
  const std::optional<FigureFileContents> contents = OpenFigureFile(bytes);
  if (!contents) return std::nullopt;
  std::vector<FiguredDay> days;
  for (std::string_view encoded : contents->Days) {
    std::optional<FiguredDay> day = DecodeFiguredDay(encoded);
    // One day that does not decode refuses the whole file, rather than returning a year with a
    // gap.
    if (!day) return std::nullopt;
    days.push_back(std::move(*day));
  }
  return days;
}

}  // namespace kv
