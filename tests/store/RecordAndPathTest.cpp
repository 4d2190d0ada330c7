/*
 * Checks the helpers that turn a record's bytes into keys, dates, packed numbers and file names.
 * Records come from the fixture builders and are cut by position counted from 1; the fields then
 * make up keys and the names of store files. Input that does not fit gives an empty string, an
 * empty optional or false, and much of the checking is about those cases. The tests open no file
 * themselves and only compare the paths.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "store/JvRecord.h"
#include "store/StoreEncoding.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "support/TempDir.h"

namespace kv {
namespace {

using test::Race;
using test::Runner;

TEST(RecordBuffer, CopiesTheFirstBytesAndRefusesShortSources) {
  std::string record = Race({});
  RecordBuffer buffer(RecordKind::RA);
  EXPECT_TRUE(buffer.Copy(record + "trailing"));
  EXPECT_EQ(buffer.Bytes(), record);
  // One byte less than the 1272 of a race record is refused, while the longer source above was cut
  // to length.
  EXPECT_FALSE(buffer.Copy(record.substr(0, 1271)));
  EXPECT_EQ(buffer.Bytes(), record);  // unchanged by the refused copy

  // A stored line read back through the buffer gives the incoming record, CR LF included.
  RecordBuffer runner(RecordKind::SE);
  std::string se = Runner({});
  ASSERT_TRUE(runner.Copy(LineToRecord(StoredLine(se, RecordKind::SE))));
  EXPECT_EQ(runner.Bytes(), se);

  const std::pair<RecordKind, size_t> lengths[] = {
      {RecordKind::RA, 1272},    {RecordKind::SE, 555},    {RecordKind::HR, 719},
      {RecordKind::O1, 962},     {RecordKind::KS, 501},    {RecordKind::RC, 501},
      {RecordKind::DeLine, 892}, {RecordKind::DuLine, 162}};
  for (auto [kind, length] : lengths) EXPECT_EQ(RecordLength(kind), length);
}

TEST(RecordFields, AreCutByPositionAndNeverPastTheEnd) {
  std::string se = Runner({.horse = 7, .registration = "2016104123"});
  EXPECT_EQ(Field(se, 1, 2), "SE");
  // Date 20190720, course 05, meeting 03, day 01 and race 01 are joined to 16 digits; the run key
  // adds horse 07, and the runner key also the registration number.
  EXPECT_EQ(RaceKey(se), "2019072005030101");
  EXPECT_EQ(RunKey(se), "201907200503010107");
  EXPECT_EQ(RunnerKey(se), "2019072005030101072016104123");
  // Leaves out the horse number, so a runner keeps this key when its number changes.
  EXPECT_EQ(EntryRunnerKey(se), "20190720050301012016104123");
  // Ten bytes from position 2 reach past the end of the text, so only the remaining E7 comes back;
  // a start past the end gives an empty field.
  EXPECT_EQ(Field("SE7", 2, 10), "E7");
  EXPECT_EQ(Field("SE7", 4, 1), "");
  EXPECT_EQ(FieldDigits(se, 29, 2), 7);
  EXPECT_EQ(FieldDigits(se, 1, 2), std::nullopt);
  EXPECT_EQ(RaceKey("RA7201907"), "");  // a damaged short line: no key a record could share
}

TEST(StoreEncoding, HexPackedDecimalAndDaySerial) {
  EXPECT_EQ(SmallHex(5), "5");
  EXPECT_EQ(SmallHex(10), "A");
  EXPECT_EQ(SmallHex(17), "11");
  // Two digits share one byte, so six digits make three bytes; a letter among them gives no
  // result.
  EXPECT_EQ(PackDecimal("104123"), std::string("\x10\x41\x23"));
  EXPECT_EQ(UnpackDecimal("\x10\x41\x23"), "104123");
  EXPECT_EQ(PackDecimal("10412a"), std::nullopt);
  EXPECT_EQ(DaySerialOf("20190720"), 43666);
  EXPECT_EQ(DaySerialOf("18991230"), 0);
  // 43666 is AA92 in hexadecimal, padded here to five digits.
  EXPECT_EQ(SerialHex(43666), "0AA92");
  EXPECT_EQ(FormatYmd(DateOfSerial(43666)), "20190720");
  EXPECT_EQ(DaySerialOf("20190230"), std::nullopt);
  EXPECT_EQ(BytesToHex("\x0A\xA9"), "0AA9");
  EXPECT_EQ(HexToBytes("0AA9"), std::string("\x0A\xA9"));
}

// Dates are checked by hand for speed; the calendar's own rule is the reference (leap days of
// 1900, 2000 and 2100, month and day 00 and past the end, year 0000 and 9999).
TEST(StoreEncoding, ParseYmdAcceptsExactlyTheCalendarsDates) {
  for (int year : {0, 1899, 1900, 2000, 2019, 2020, 2100, 9999}) {
    // Months run from 0 to 13 and days from 0 to 32, one step outside the valid range at both
    // ends.
    for (int month = 0; month <= 13; ++month) {
      for (int day = 0; day <= 32; ++day) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        // The chrono type can hold impossible dates such as 30 February without an error; ok()
        // then tells whether the date exists.
        const std::chrono::year_month_day expected{std::chrono::year{year},
                                                   std::chrono::month{static_cast<unsigned>(month)},
                                                   std::chrono::day{static_cast<unsigned>(day)}};
        const auto parsed = ParseYmd(text);
        ASSERT_EQ(parsed.has_value(), expected.ok()) << text;
        if (parsed) {
          EXPECT_EQ(*parsed, expected) << text;
        }
      }
    }
  }
  for (const char* text : {"2019010", "201901011", "2019-1-1", "20190a01", " 2019010"}) {
    EXPECT_FALSE(ParseYmd(text)) << text;
  }
}

TEST(StorePaths, NamesFollowTheLayout) {
  std::filesystem::path home = "/home";
  auto name = [&](StoreFile kind, const std::string& record) {
    auto path = StoreFileName(home, kind, record);
    return path ? path->lexically_relative(home).generic_string() : std::string("<none>");
  };
  std::string ra = Race({.date = "20190720", .course = "05", .meeting = 3});
  EXPECT_EQ(name(StoreFile::ResultRaces, ra), "Data/S_DATA/2019/SR201953");
  EXPECT_EQ(name(StoreFile::ResultRunners, Runner({})), "Data/S_DATA/2019/SU201953");
  EXPECT_EQ(name(StoreFile::EntryRaces, ra), "Data/R_DATA/2019/DE20190720");
  EXPECT_EQ(name(StoreFile::EntryRunners, Runner({})), "Data/R_DATA/2019/DU20190720");
  EXPECT_EQ(name(StoreFile::Odds, ra), "Data/O_DATA/2019/TA201953");
  EXPECT_EQ(name(StoreFile::LocalRaces, Race({.course = "44"})), "Data/T_DATA/2019/SL201944");
  EXPECT_EQ(name(StoreFile::LocalRunners, Runner({.course = "44"})), "Data/T_DATA/2019/UL201944");
  // Overseas files are named by the year alone, so course A6 does not appear in the name.
  EXPECT_EQ(name(StoreFile::OverseasRaces, Race({.course = "A6"})), "Data/F_DATA/2019/SF2019");
  EXPECT_EQ(name(StoreFile::OverseasRunners, Runner({.course = "A6"})), "Data/F_DATA/2019/UF2019");
  // Course 10 and meeting 16 or more are hexadecimal.
  EXPECT_EQ(name(StoreFile::ResultRaces, Race({.course = "10", .meeting = 16})),
            "Data/S_DATA/2019/SR2019A10");
  EXPECT_EQ(HorseIndexName(home, "2016104123")->lexically_relative(home).generic_string(),
            "Data/U_DATA/2016/UR2016");
  EXPECT_EQ(MeetingFileName(home, StoreFile::ResultRunners, "2019", 5, 3),
            home / "Data/S_DATA/2019/SU201953");
  EXPECT_EQ(DayFileName(home, StoreFile::EntryRaces, "20190720"),
            home / "Data/R_DATA/2019/DE20190720");
}

TEST(StorePaths, FieldsThatAreNotDigitsNameNoFile) {
  std::filesystem::path home = "/home";
  std::string whyNot;
  // The first four characters, "../.", stand where the year belongs and would become part of the
  // path if they were not checked.
  std::string escape = Race({.date = "../.0720"});
  EXPECT_FALSE(StoreFileName(home, StoreFile::ResultRaces, escape, &whyNot));
  EXPECT_NE(whyNot.find("year"), std::string::npos);
  // The first record has a valid year, but an entry file is named by the whole date, so month and
  // day must be digits too.
  const std::pair<StoreFile, std::string> bad[] = {
      {StoreFile::EntryRaces, Race({.date = "2019/./0"})},
      {StoreFile::ResultRaces, Race({.course = "11"})},
      {StoreFile::ResultRaces, Race({.course = "/."})},
      {StoreFile::ResultRaces, Race({.meeting = 0})},
      {StoreFile::LocalRaces, Race({.course = ".."})},
      {StoreFile::OverseasRunners, Runner({.date = "..//0720"})},
  };
  for (const auto& [kind, record] : bad) {
    EXPECT_FALSE(StoreFileName(home, kind, record)) << record.substr(0, 30);
  }
  EXPECT_FALSE(HorseIndexName(home, "../.104123"));
  EXPECT_FALSE(HorseIndexName(home, "2016"));
  EXPECT_FALSE(StoreFileName(home, StoreFile::ResultRaces, "RA7"));  // too short for its fields

  EXPECT_TRUE(IsInsideStore(home, home / "Data/S_DATA/2019/SR201953"));
  // The .. leads out of Data again, so starting with the right folder is not enough; Data itself
  // does not count as inside either.
  EXPECT_FALSE(IsInsideStore(home, home / "Data/../etc/passwd"));
  EXPECT_FALSE(IsInsideStore(home, home / "Data"));
  EXPECT_FALSE(IsInsideStore(home, "/elsewhere/Data/x"));
}

}  // namespace
}  // namespace kv
