/*
 * Checks the position file format and the classes that read and write it. A record is a four-byte
 * little-endian length, counted in digits, followed by the digits packed two to a byte. The tests
 * compare saved files with bytes built by Record, send lines through save and load, and feed in
 * damaged records to see what is rejected. The last test compares PositionFileIndex, which looks
 * races up in a mapped file, with the index PositionFile loads into a list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MappedFile.h"
#include "position/PackedDigits.h"
#include "position/PositionFile.h"
#include "position/PositionFileIndex.h"
#include "position/PositionFixtures.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using testing::PositionBlockText;
using testing::PositionLineText;
using testing::RecordingProgress;

// Builds one raw record. The length is given apart from the packed bytes, so a test can state one
// that does not match them.
std::string Record(int32_t length, std::string_view packed) {
  std::string bytes(4, '\0');
  const auto raw = static_cast<uint32_t>(length);
  // Lowest byte first: 5 becomes 05 00 00 00. The unsigned copy gives negative lengths defined
  // bits too, so -2 becomes FE FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(raw >> (8 * i));
  return bytes + std::string(packed);
}

class PositionFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir.path() / "position.dat"; }
  TempDir dir;
  PositionFile byn;
  NoProgress quiet;
};

TEST(PackedDigits, TwoDigitsPerByteHighNibbleFirst) {
  EXPECT_EQ(PackDigits("0524"), std::string("\x05\x24", 2));
  // An odd count leaves the last low nibble zero; only the stored length tells "123" from "1230".
  EXPECT_EQ(PackDigits("123"), std::string("\x12\x30", 2));
  EXPECT_EQ(PackDigits("0524AF"), std::string("\x05\x24\xAF", 3));
  // A character that is not a hex digit packs as nibble 0.
  EXPECT_EQ(PackDigits("1?"), std::string("\x10", 1));
}

TEST_F(PositionFileTest, WritesLengthLittleEndianAndPackedDigits) {
  NameValueList list({"12345"});
  EXPECT_EQ(byn.SavePositions(list, File(), quiet), 1u);
  // The length is 5 digits, not the 3 bytes they occupy.
  EXPECT_EQ(*ReadFileBytes(File()), Record(5, "\x12\x34\x50"));
}

TEST_F(PositionFileTest, OddAndEvenLinesSurviveAWriteAndARead) {
  const std::string odd = PositionLineText("2019072003020711", 1200, 17, 1,
                                           {PositionBlockText({{1, 1}, {1, 2}, {1, 3}, {1, 4}})}) +
                          "7";
  const std::string even = odd.substr(0, odd.size() - 1);
  ASSERT_EQ(odd.size() % 2, 1u);
  NameValueList index;
  // Both entries start with the same race key, and both must be written: saving does not merge
  // duplicates. Only the part after "=" reaches the file, as the lines read back show.
  index.Add(PositionFile::IndexEntry(odd));
  index.Add(PositionFile::IndexEntry(even));
  byn.SavePositions(index, File(), quiet);

  NameValueList lines;
  EXPECT_EQ(byn.LoadPositions(lines, File()), 2u);
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{odd, even}));
}

TEST_F(PositionFileTest, IndexHasRaceKeyThenWholeLineAndFirstEntryWins) {
  const std::string first = PositionLineText("2019072003020711", 1200, 17, 0, {});
  const std::string jump = PositionLineText("2019072003020712", 3000, 54, 0, {});
  const std::string again = PositionLineText("2019072003020711", 1400, 17, 0, {});
  NameValueList plain({first, jump, again});
  byn.SavePositions(plain, File(), quiet);  // entries without "=" are written whole

  // The old entry must be gone after loading, since index[0] is expected to be the first record.
  NameValueList index({"stale=entry"});
  EXPECT_EQ(byn.LoadPositionIndex(index, File()), 3u);
  EXPECT_EQ(index[0], "2019072003020711=" + first);
  EXPECT_EQ(index[1], "2019072003020712=" + jump);  // jump races are kept like any other
  // again has the same key and stays in the list as a third entry, but a lookup by name stops at
  // the first.
  EXPECT_EQ(index.Value("2019072003020711"), first);

  // The second route, loading plain lines and indexing them in place, must give the same list.
  NameValueList loaded;
  byn.LoadPositions(loaded, File());
  byn.IndexPositionLines(loaded);
  EXPECT_EQ(loaded.Lines(), index.Lines());
}

TEST_F(PositionFileTest, SaveReportsOneStepPerEntry) {
  NameValueList index({"k1=11", "k2=22", "k3=33"});
  RecordingProgress progress;
  byn.SavePositions(index, File(), progress);
  EXPECT_EQ(progress.maxima, std::vector<int>{3});
  EXPECT_EQ(progress.steps, 3);
}

TEST_F(PositionFileTest, MissingFileAndTrailingBytesGiveNoLines) {
  NameValueList lines;
  EXPECT_EQ(byn.LoadPositions(lines, File()), 0u);
  // One whole record, then three bytes, too few for another length field; they are ignored without
  // an error. The explicit size keeps the zero bytes, which a plain literal would cut off.
  WriteFileAtomically(File(), Record(2, "\x42") + std::string("\x01\x00\x00", 3));
  EXPECT_EQ(byn.LoadPositions(lines, File()), 1u);
  EXPECT_EQ(lines[0], "42");
}

TEST_F(PositionFileTest, BadLengthFieldsAreRejectedWithTheirOffset) {
  // Four length bytes and two packed bytes, so the bad record after it starts at offset 6, the
  // number expected in the message.
  const std::string good = Record(4, "\x12\x34");
  struct Case {
    const char* name;
    std::string bytes;
  };
  // In the last case 5 digits need (5 + 1) / 2 = 3 bytes and only 2 follow. The huge length would
  // overflow a signed 32-bit int if 1 were added before halving.
  const Case cases[] = {
      {"negative", good + Record(-2, "\x11")},
      {"huge", good + Record(0x7FFFFFFF, "\x11\x22")},
      {"one byte short", good + Record(5, "\x11\x22")},
  };
  for (const auto& c : cases) {
    WriteFileAtomically(File(), c.bytes);
    NameValueList lines({"kept"});
    try {
      byn.LoadPositions(lines, File());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const KvError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("offset 6")) << c.name;
    }
    // The two loaders differ on failure: LoadPositions leaves the caller's list as it was,
    // LoadPositionIndex leaves it empty.
    EXPECT_EQ(lines.Lines(), std::vector<std::string>{"kept"}) << c.name;
    NameValueList index({"old=entry"});
    EXPECT_THROW(byn.LoadPositionIndex(index, File()), KvError) << c.name;
    EXPECT_TRUE(index.Empty()) << c.name;
    EXPECT_THROW(PositionFile::CountRecords(c.bytes, File()), KvError) << c.name;
  }
}

// Programs that build a few cards look races up in the file instead of loading PositionIndex; every
// lookup must agree with the loaded index: first record of a race, odd lengths, damaged bytes
// shown as letters, lines too short to hold a race key.
TEST_F(PositionFileTest, FileIndexFindsWhatTheLoadedIndexFinds) {
  const std::string first = PositionLineText("2019072003020711", 1200, 17, 1, {"01"}) + "5";
  const std::string jump = PositionLineText("2019072003020712", 3000, 54, 0, {});
  const std::string again = PositionLineText("2019072003020711", 1400, 17, 0, {});
  const std::string later = PositionLineText("2018010106010101", 1800, 24, 0, {});
  std::string bytes;
  for (const std::string& line : {first, jump, again, later}) {
    bytes += Record(static_cast<int32_t>(line.size()), PackDigits(line));
  }
  bytes += Record(4, "\x12\x34");                           // too short for a race key
  bytes += Record(16, "\x20\x19\x07\x2A\x03\x02\x07\x13");  // a damaged byte: "2A"
  WriteFileAtomically(File(), bytes);

  NameValueList loaded;
  byn.LoadPositionIndex(loaded, File());
  PositionFileIndex index(*MappedFile::Open(File()), File());
  // Every record counts, including the repeated race and the one too short for a key.
  EXPECT_EQ(index.RecordCount(), 6u);
  // Besides keys that are present, this tries an unknown race, a short key, a key with one
  // character too many and one with a lowercase letter.
  for (const char* key :
       {"2019072003020711", "2019072003020712", "2018010106010101", "2019072A03020713",
        "2019072003020799", "1234", "2019072003020711X", "201907200302071a"}) {
    const std::optional<size_t> entry = loaded.IndexOfName(key);
    const std::optional<std::string_view> line = index.Line(key);
    // ASSERT, because the next step dereferences entry whenever line has a value.
    ASSERT_EQ(line.has_value(), entry.has_value()) << key;
    if (line) {
      EXPECT_EQ(*line, NameValueList::ValueOf(loaded[*entry])) << key;
    }
  }
  // Agreement alone could hide a mistake shared by both, so the winner among duplicates is pinned
  // directly.
  EXPECT_EQ(index.Line("2019072003020711"), first);

  // 9 digits need 5 bytes and 1 follows. The constructor itself must throw, before any lookup is
  // made.
  WriteFileAtomically(File(), bytes + Record(9, "\x11"));
  EXPECT_THROW(PositionFileIndex(*MappedFile::Open(File()), File()), KvError);
}

}  // namespace
}  // namespace kv
