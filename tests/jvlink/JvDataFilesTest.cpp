/*
 * Checks the pure helpers that interpret delivered files: the time in a name, the data spec of a
 * record type, the validity of caller-supplied strings, and the cutting of content into records.
 * They need no folder or link; TakeJvRecord alone carries state between calls, through the
 * caller's offset.
 */
#include <gtest/gtest.h>

#include "jvlink/JvDataFiles.h"
#include "jvlink/JvLink.h"
#include "support/RecordBuilder.h"

namespace kv {
namespace {

// From a longer run the last 14 digits count, so the delivery date in front is dropped. The last
// run that is long enough wins, passing over a later short one such as the "1" in "x1". Runs are
// not joined: 13 digits, "_" and 7 more give nothing.
TEST(JvDataFiles, TimestampIsTheLastFourteenDigitsInARow) {
  EXPECT_EQ(JvFileTimestamp("RAVM2019072020190719153000.jvd"), "20190719153000");
  EXPECT_EQ(JvFileTimestamp("20190101000000_SE_20190719153000.jvd"), "20190719153000");
  EXPECT_EQ(JvFileTimestamp("SE20190719153000x1.jvd"), "20190719153000");
  EXPECT_EQ(JvFileTimestamp("SE2019071915300.jvd"), std::nullopt);
  EXPECT_EQ(JvFileTimestamp("SE2019071915300_1234567.jvd"), std::nullopt);
}

TEST(JvDataFiles, DataSpecIdsFollowTheRecordType) {
  for (const char* type : {"RA", "SE", "HR", "H1", "H6", "O1", "O3", "O6", "WF", "JG"}) {
    EXPECT_EQ(DataSpecIdOf(type), "RACE") << type;
  }
  for (const char* type : {"UM", "KS", "CH", "BR", "BN", "RC"}) {
    EXPECT_EQ(DataSpecIdOf(type), "DIFF") << type;
  }
  // Unknown, lower-case and too short types give an empty ID, not an error.
  for (const char* type : {"O7", "TK", "ra", "R", ""}) EXPECT_EQ(DataSpecIdOf(type), "") << type;
}

TEST(JvDataFiles, ValidatesSpecsTimesKeysAndFileNames) {
  EXPECT_TRUE(IsValidDataSpec("RACEDIFF"));
  EXPECT_TRUE(IsValidDataSpec("TOKURACEDIFFBLOD"));
  for (const char* spec : {"", "RAC", "race", "RACEXXXX", "RACED"}) {
    EXPECT_FALSE(IsValidDataSpec(spec)) << spec;
  }
  EXPECT_TRUE(IsValidRealtimeSpec("0B12"));
  for (const char* spec : {"0B1", "0B123", "0C12", "0Bx2", "../"}) {
    EXPECT_FALSE(IsValidRealtimeSpec(spec)) << spec;
  }
  EXPECT_TRUE(IsValidJvTime("20190719235959"));
  EXPECT_TRUE(IsValidJvTime("20200229000000"));
  // 13 digits, 30 February, hour 24, minute 60, a letter, and month 13.
  for (const char* time : {"2019071900000", "20190230000000", "20190719240000", "20190719006000",
                           "2019071900000a", "20191301000000"}) {
    EXPECT_FALSE(IsValidJvTime(time)) << time;
  }
  EXPECT_TRUE(IsValidRaceKey("2019072005010812"));
  EXPECT_TRUE(IsValidRealtimeKey("2019072005010812"));
  EXPECT_TRUE(IsValidRealtimeKey("20190720"));
  // A realtime key is either an 8-digit date or a 16-digit race key; 15 digits, or a letter O for
  // a zero, fit neither.
  for (const char* key :
       {"2019072", "20191320", "201907200501081", "20190720050108../", "", "2019072005O10812"}) {
    EXPECT_FALSE(IsValidRealtimeKey(key)) << key;
  }
  EXPECT_FALSE(IsValidRaceKey("20190720"));
  EXPECT_TRUE(IsPlainFileName("RAVM2019072020190719153000.jvd"));
  for (const char* name : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "C:x"}) {
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  }
  // The explicit length keeps the NUL inside the view; built from the plain literal it would end
  // after "a" and be a valid name.
  EXPECT_FALSE(IsPlainFileName(std::string_view("a\0b", 3)));
}

TEST(JvDataFiles, RecordsAreCutByTheirTypeLength) {
  EXPECT_EQ(JvRecordLength("RA"), 1272u);
  EXPECT_EQ(JvRecordLength("SE"), 555u);
  EXPECT_EQ(JvRecordLength("HR"), 719u);
  EXPECT_EQ(JvRecordLength("O1"), 962u);
  EXPECT_EQ(JvRecordLength("KS"), 4173u);
  EXPECT_EQ(JvRecordLength("RC"), 501u);
  EXPECT_EQ(JvRecordLength("WF"), std::nullopt);

  // A fixed-length record may hold a CR LF inside its fields; only its own end counts.
  std::string se = RecordBuilder("SE", 555).Set(100, "\r\n");
  std::string wf = RecordBuilder("WF", 30);
  std::string content = se + wf;
  size_t offset = 0;
  std::string record;
  // The offset moves past each record taken: 0, 555, then 585, the end of the content.
  EXPECT_EQ(TakeJvRecord(content, offset, record), 555);
  EXPECT_EQ(record, se);
  EXPECT_EQ(TakeJvRecord(content, offset, record), 30);
  EXPECT_EQ(record, wf);
  EXPECT_EQ(offset, content.size());

  offset = 0;
  // One byte short is damage, and the offset stays put, so the caller can still tell where it
  // begins.
  EXPECT_EQ(TakeJvRecord(se.substr(0, 554), offset, record), jv::kCorruptFile);
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(TakeJvRecord(wf.substr(0, 29), offset, record), jv::kCorruptFile);
  EXPECT_EQ(TakeJvRecord("S", offset, record), jv::kCorruptFile);
}

}  // namespace
}  // namespace kv
