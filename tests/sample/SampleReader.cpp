/*
 * Generates a sample in a temporary folder and hands its bytes back to the tests as records.
 * Building a SampleFolder runs the generator, loads the files of source/ and sorts them by the
 * time stamp in their names; Records then cuts the files of one type into records in that order.
 * SharedSample builds one folder on first use, and SharedResults groups its RA and SE records by
 * race key, so the tests of a program share data they can only read. Cut and Number take fields
 * out of a record, and PositionLines unpacks the position files into digit strings.
 */
#include "SampleReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kv::test {

namespace fs = std::filesystem;

SampleOptions SharedSampleOptions(const fs::path& out) {
  SampleOptions options;
  options.out = out;
  // From the program's first calendar day: summer meetings with the straight course, a local and
  // an overseas race.
  options.firstYear = 2008;
  options.years = 1;
  options.seed = 20080720;
  options.weeks = 6;
  options.warmupWeeks = 6;
  return options;
}

SampleFolder::SampleFolder(const SampleOptions& options) {
  SampleOptions here = options;
  // Replaces the caller's path, so the sample lands in the folder this object owns and
  // SharedSample may pass any path.
  here.out = m_dir.path() / "sample";
  NoProgress progress;
  m_summary = GenerateSample(here, progress);
  for (const auto& entry : fs::directory_iterator(here.out / "source")) {
    if (!entry.is_regular_file()) continue;
    m_delivered.push_back({entry.path().filename().string(), entry.path(), ReadAll(entry.path())});
  }
  // The 14 characters before the last four of the name are the time stamp, which sorts as text. In
  // a name of 30 characters they are at index 12 to 25; a name shorter than 18 would make substr
  // throw.
  auto stamp = [](const SampleFile& f) { return f.name.substr(f.name.size() - 18, 14); };
  std::sort(m_delivered.begin(), m_delivered.end(),
            [&](const SampleFile& a, const SampleFile& b) { return stamp(a) < stamp(b); });
}

std::vector<std::string> SampleFolder::Records(const std::string& type, char kind) const {
  // Record length in bytes by type. A type missing here makes at() throw as soon as a file of that
  // type is found.
  static const std::map<std::string, size_t> lengths = {{"RA", 1272}, {"SE", 555},  {"HR", 719},
                                                        {"O1", 962},  {"KS", 4173}, {"RC", 501}};
  std::vector<std::string> records;
  for (const SampleFile& file : m_delivered) {
    if (file.name.substr(0, 2) != type) continue;
    for (std::string& record : SplitRecords(file.bytes, lengths.at(type))) {
      if (kind == 0 || record[2] == kind) records.push_back(std::move(record));
    }
  }
  return records;
}

const SampleFolder& SharedSample() {
  static const SampleFolder folder(SharedSampleOptions({}));
  return folder;
}

const std::map<std::string, ResultRace>& SharedResults() {
  static const std::map<std::string, ResultRace> races = [] {
    std::map<std::string, ResultRace> byKey;
    // Both loops go through operator[], so a runner whose race record is missing creates an entry
    // with an empty ra, which the results test looks for.
    for (std::string& ra : SharedSample().Records("RA", '7')) byKey[RaceKeyOf(ra)].ra = ra;
    for (std::string& se : SharedSample().Records("SE", '7')) {
      byKey[RaceKeyOf(se)].runners.push_back(se);
    }
    return byKey;
  }();
  return races;
}

std::string Cut(const std::string& record, int pos, int len) {
  return record.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len));
}

// A blank or any other non-digit fails the running test and gives -1, so the caller carries on and
// can report more.
int Number(const std::string& record, int pos, int len) {
  const std::string text = Cut(record, pos, len);
  for (char c : text) {
    if (c < '0' || c > '9') {
      ADD_FAILURE() << "not a number at " << pos << ": '" << text << "'";
      return -1;
    }
  }
  return std::stoi(text);
}

int Tenths(const std::string& digits) {
  // The first digit is minutes, worth 600 tenths: 1339 gives 600 + 339 = 939.
  return (digits[0] - '0') * 600 + std::stoi(digits.substr(1));
}

std::vector<std::string> SplitRecords(const std::string& bytes, size_t length) {
  EXPECT_EQ(bytes.size() % length, 0u) << "a partial record at the end";
  std::vector<std::string> records;
  for (size_t at = 0; at + length <= bytes.size(); at += length)
    records.push_back(bytes.substr(at, length));
  return records;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> PositionLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const auto byte = [&](size_t i) {
      return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i]));
    };
    // The count of digits is stored low byte first.
    const size_t digits = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    at += 4;
    // Two digits share a byte, rounded up: five digits take three bytes.
    const size_t packed = (digits + 1) / 2;
    if (at + packed > bytes.size()) {
      ADD_FAILURE() << "position record runs past the end";
      break;
    }
    std::string line;
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < packed; ++i) {
      const auto b = static_cast<unsigned char>(bytes[at + i]);
      line += hex[b >> 4];
      line += hex[b & 15];
    }
    // An odd count leaves a filler digit at the end, which is cut off here: 12 34 50 with a count
    // of 5 becomes 12345.
    line.resize(digits);
    lines.push_back(line);
    at += packed;
  }
  return lines;
}

}  // namespace kv::test
