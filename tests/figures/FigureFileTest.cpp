#include <gtest/gtest.h>

#include "figures/FigureFile.h"

namespace kv {
namespace {

FiguredDay Day(const std::string& line, int races, int runners) {
  FiguredDay day;
  day.Line = line;
  for (int r = 0; r < races; ++r) {
    FiguredRace& race = day.Races.emplace_back();
    race.CourseIndex = static_cast<uint8_t>(r / 12);
    race.RaceIndex = static_cast<uint8_t>(r % 12);
    race.RaceKey = line.substr(0, 8) + "06010" + std::to_string(r % 10) + "11";
    race.CourseCode = "06";
    race.RaceNo = "11";
    race.TrackCode = "18";
    race.Distance = "1600";
    race.RaceType = "13";
    race.ClassCode = "005";
    race.Grade = " ";
    race.Kai = 1;
    race.Nichi = 6;
    race.ClassRank = 5;
    race.Registered = 16;
    for (int h = 0; h < runners; ++h) {
      FiguredRunner& runner = race.Runners.emplace_back();
      runner.Place = static_cast<uint16_t>(h);
      runner.Waku = h / 2 + 1;
      runner.Umaban = h + 1;
      runner.RaceFinish = h == 0 ? 0 : h;
      runner.Abnormality = h == 0 ? 1 : 0;
      runner.RunCount = h * 3;
      runner.Hosei = 1004 - h;
      runner.RunnerKey = race.RaceKey + "012019100001";
      // Texts are kept byte for byte, whatever they hold.
      runner.HorseName = std::string("\x83\x41,\r\n\0NAME", 11);
      runner.JockeyCode = "01001";
      runner.TenText = "350000348000351000";
      runner.TenIndexText = "099510011000";
      runner.LastText = "340000338000342000";
      runner.LastIndexText = "100210101005";
      runner.LossText = "1004100310051006";
      runner.LevelText = "12345" + std::string("09800990");  // a number too wide
      runner.PerfText = "U101010201015";
    }
  }
  return day;
}

std::vector<FiguredDay> Year() {
  return {Day("2024010660181000000", 0, 0), Day("2024010760181A11000", 24, 16),
          Day("2024011360182A22000", 36, 1)};
}

constexpr const char* kPrint = "0123456789abcdef";

TEST(FigureFile, TakesBackEveryDayByteForByte) {
  const std::string file = FigureFileBytes(kPrint, Year());
  const std::optional<std::vector<FiguredDay>> back = ReadFigureFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Year());
  const std::optional<FigureFileContents> contents = OpenFigureFile(file, kPrint);
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->Days.size(), 3u);
  EXPECT_EQ(contents->Races, 60u);
  EXPECT_EQ(contents->Runners, 24u * 16 + 36);
  EXPECT_FALSE(OpenFigureFile(file, "fedcba9876543210"));
  EXPECT_TRUE(ReadFigureFile(FigureFileBytes(kPrint, {})));
}

// A file that does not hold exactly what its header says is refused, whatever the damage.
TEST(FigureFile, RefusesAFileWhoseBodyDisagreesWithItsHeader) {
  const std::string good = FigureFileBytes(kPrint, Year());
  const size_t header = 64;
  std::vector<std::pair<std::string, std::string>> damages = {
      {"empty", ""},
      {"header only", good.substr(0, header)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"doubled", good + good.substr(header)},
      {"a byte appended", good + "x"},
      {"the layout before", "KVFIG2" + good.substr(6)},
  };
  for (size_t at = 0; at < good.size(); at += 97) {
    std::string poisoned = good;
    poisoned[at] = static_cast<char>(poisoned[at] ^ 0x20);
    damages.emplace_back("byte " + std::to_string(at) + " changed", poisoned);
  }
  for (const auto& [what, bytes] : damages) {
    EXPECT_FALSE(OpenFigureFile(bytes, kPrint)) << what;
  }
}

// Counts in the header that the body does not bear out are refused even with a checksum that
// matches (a writer that counted wrong).
TEST(FigureFile, RefusesCountsTheBodyDoesNotBearOut) {
  FigureFileWriter writer;
  for (const FiguredDay& day : Year()) writer.Add(EncodeFiguredDay(day));
  std::string file = writer.Bytes(kPrint);
  for (size_t field = 0; field < 3; ++field) {
    std::string wrong = file;
    wrong[24 + 8 * field] = static_cast<char>(wrong[24 + 8 * field] + 1);
    EXPECT_FALSE(OpenFigureFile(wrong)) << field;
  }
  EXPECT_TRUE(OpenFigureFile(file));
}

TEST(FigureFile, ADayDecodesOnlyFromItsOwnBytes) {
  const std::string encoded = EncodeFiguredDay(Year()[1]);
  EXPECT_EQ(DecodeFiguredDay(encoded), Year()[1]);
  EXPECT_FALSE(DecodeFiguredDay(encoded.substr(0, encoded.size() - 1)));
  EXPECT_FALSE(DecodeFiguredDay(encoded + "x"));
  EXPECT_FALSE(DecodeFiguredDay(""));
}

// A file its writer has just written is taken back on its header alone; any other file in its
// place is refused.
TEST(FigureFile, AFileJustWrittenIsTakenBackOnlyWithItsOwnHeader) {
  FigureFileWriter writer;
  for (const FiguredDay& day : Year()) writer.Add(EncodeFiguredDay(day));
  const std::string header = writer.Header(kPrint);
  const std::string file = writer.Bytes(kPrint);
  const std::optional<FigureFileContents> taken = OpenWrittenFigureFile(file, header);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Days.size(), 3u);
  EXPECT_EQ(taken->Days, OpenFigureFile(file, kPrint)->Days);
  const std::vector<std::pair<std::string, std::string>> others = {
      {"made from other inputs", writer.Bytes("fedcba9876543210")},
      {"cut by one byte", file.substr(0, file.size() - 1)},
      {"doubled", file + file.substr(header.size())},
      {"of the days before the last", FigureFileBytes(kPrint, {Year()[0], Year()[1]})},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : others) {
    EXPECT_FALSE(OpenWrittenFigureFile(bytes, header)) << what;
  }
}

// The body is summed as it is written, in pieces of any size: the sum is the whole body's, and a
// change of any one byte, or one byte more or less, gives another.
TEST(FigureFile, TheBodysChecksumIsTheSameInPiecesOfAnySize) {
  std::string body;
  for (int i = 0; i < 301; ++i) body += static_cast<char>(i * 37 % 251);
  BodyChecksum whole;
  whole.Add(body);
  for (size_t piece : {1, 3, 7, 8, 31, 32, 33, 64, 100}) {
    BodyChecksum pieces;
    for (size_t at = 0; at < body.size(); at += piece) {
      pieces.Add(std::string_view(body).substr(at, piece));
      pieces.Add({});
    }
    EXPECT_EQ(pieces.Value(), whole.Value()) << piece;
  }
  for (size_t at : {0, 5, 31, 32, 150, 287, 288, 300}) {
    std::string changed = body;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    BodyChecksum other;
    other.Add(changed);
    EXPECT_NE(other.Value(), whole.Value()) << at;
  }
  for (const std::string& other : {body.substr(0, body.size() - 1), body + '\0'}) {
    BodyChecksum sum;
    sum.Add(other);
    EXPECT_NE(sum.Value(), whole.Value()) << other.size();
  }
}

// A reader decodes a year's days one after another into one day: nothing of a bigger or longer
// day before may stay behind in it.
TEST(FigureFile, DaysDecodedIntoOneDayLeaveNothingOfTheDayBefore) {
  FiguredDay shorter = Day("2024012060183A33000", 30, 2);
  for (FiguredRace& race : shorter.Races) {
    race.Grade.clear();
    for (FiguredRunner& runner : race.Runners) {
      runner.HorseName = "A";
      runner.RunnerKey.clear();
    }
  }
  const std::vector<FiguredDay> sequence = {Year()[1], shorter, Year()[0], Year()[2], Year()[1]};
  FiguredDay into;
  for (size_t i = 0; i < sequence.size(); ++i) {
    ASSERT_TRUE(DecodeFiguredDayInto(EncodeFiguredDay(sequence[i]), into)) << i;
    EXPECT_EQ(into, sequence[i]) << i;
  }
  const std::string encoded = EncodeFiguredDay(Year()[2]);
  EXPECT_FALSE(DecodeFiguredDayInto(encoded.substr(0, encoded.size() - 1), into));
  EXPECT_FALSE(DecodeFiguredDayInto(encoded + "x", into));
}

}  // namespace
}  // namespace kv
