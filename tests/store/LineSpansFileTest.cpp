#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/FileIo.h"
#include "store/LineSpansFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

const FileVersion kRunners{1, 77, 30, 1700000000123456789};
const FileVersion kRaces{1, 78, 12, 1700000000999999999};

std::map<std::string, LineSpans> TwoFiles() {
  return {{"SU2024061.dat", {kRunners, {{0, 10}, {12, 0}, {13, 17}}}},
          {"SR2024061.dat", {kRaces, {{0, 10}}}}};
}

std::optional<LineSpansFile> Written(const TempDir& dir, const std::string& bytes) {
  const auto file = dir.path() / "Lines2024.kvl";
  WriteFileAtomically(file, bytes);
  return LineSpansFile::Open(file);
}

TEST(LineSpansFile, EachEntryIsFoundOnlyForTheVersionItWasMadeFrom) {
  TempDir dir;
  const auto spans = Written(dir, LineSpansFileBytes(TwoFiles()));
  ASSERT_TRUE(spans);
  EXPECT_EQ(spans->Find("SU2024061.dat", kRunners), TwoFiles()["SU2024061.dat"].lines);
  EXPECT_EQ(spans->Find("SR2024061.dat", kRaces), TwoFiles()["SR2024061.dat"].lines);
  EXPECT_EQ(spans->All(), TwoFiles());

  FileVersion replaced = kRunners;
  replaced.inode = 79;  // renamed over by an import
  FileVersion appended = kRunners;
  appended.size = 60;
  FileVersion touched = kRunners;
  touched.modifiedNs += 1;
  for (const FileVersion& other : {replaced, appended, touched}) {
    EXPECT_FALSE(spans->Find("SU2024061.dat", other));
  }
  EXPECT_FALSE(spans->Find("SU2024062.dat", kRunners));
  EXPECT_FALSE(spans->Find("SU2024061", kRunners));
}

// A file changed in any byte of an entry or its spans gives that entry up; the sound entries are
// still taken.
TEST(LineSpansFile, ADamagedEntryIsNeverTaken) {
  TempDir dir;
  const std::string sound = LineSpansFileBytes(TwoFiles());
  // Header 16 bytes, two entries of 72 bytes (SR first, by name), then the SR spans (8 bytes) and
  // the SU spans (24).
  const size_t suEntry = 16 + 72;
  const size_t suSpans = 16 + 2 * 72 + 8;
  const std::map<std::string, std::function<void(std::string&)>> damages{
      {"span begin", [&](std::string& b) { b[suSpans + 8] ^= 1; }},
      {"span length", [&](std::string& b) { b[suSpans + 20] ^= 0x40; }},
      {"line count", [&](std::string& b) { b[suEntry + 56] ^= 1; }},
      {"spans offset", [&](std::string& b) { b[suEntry + 48] ^= 8; }},
      {"sum", [&](std::string& b) { b[suEntry + 64] ^= 1; }},
      {"cut short", [&](std::string& b) { b.resize(b.size() - 1); }},
  };
  for (const auto& [what, damage] : damages) {
    std::string bytes = sound;
    damage(bytes);
    const auto spans = Written(dir, bytes);
    ASSERT_TRUE(spans) << what;
    EXPECT_FALSE(spans->Find("SU2024061.dat", kRunners)) << what;
    EXPECT_EQ(spans->All().count("SU2024061.dat"), 0u) << what;
    EXPECT_TRUE(spans->Find("SR2024061.dat", kRaces)) << what;
  }
  for (const std::string& foreign : {std::string(), std::string("KVLINES2") + sound.substr(8),
                                     sound.substr(0, 8) + std::string(8, '\xff')}) {
    EXPECT_FALSE(Written(dir, foreign));
  }
}

// Spans that no walk of the file could give (overlapping, beyond its end) are refused even under a
// matching sum.
TEST(LineSpansFile, SpansOutsideTheFileAreRefused) {
  TempDir dir;
  const std::map<std::string, std::vector<LineSpan>> impossible{
      {"beyond the end", {{0, 10}, {12, 19}}},
      {"overlapping", {{0, 10}, {5, 3}}},
      {"no line end between", {{0, 10}, {10, 2}}},
  };
  for (const auto& [what, lines] : impossible) {
    const auto spans = Written(dir, LineSpansFileBytes({{"SU2024061.dat", {kRunners, lines}}}));
    ASSERT_TRUE(spans) << what;
    EXPECT_FALSE(spans->Find("SU2024061.dat", kRunners)) << what;
  }
  const auto empty = Written(dir, LineSpansFileBytes({{"SU2024061.dat", {kRunners, {}}}}));
  EXPECT_EQ(empty->Find("SU2024061.dat", kRunners), std::vector<LineSpan>());
}

}  // namespace
}  // namespace kv
