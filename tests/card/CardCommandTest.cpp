// kelvane-cli card and csv end to end: the fixture store with its reference files on disk, read
// back by the command's own start-up loads.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "card/CardCommandFixture.h"
#include "card/CardStoreFixture.h"
#include "position/PositionFile.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "store/Calendar.h"
#include "store/LineSpansFile.h"
#include "store/StoreEncoding.h"
#include "support/CliRunner.h"

namespace kv {
namespace {

using namespace cardtest;

using CardCommandTest = FixtureCommandTest;

TEST_F(CardCommandTest, CardAsJsonCarriesTheFigures) {
  CliRun out = RunCli(home + "card 20240120 1 11 --mode ave --json");
  ASSERT_EQ(out.status, 0) << out.out;
  EXPECT_NE(out.out.find("\"finishers\":3,\"going\":1"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("\"LossText\":\"1004100400001005\""), std::string::npos);
  EXPECT_NE(out.out.find("\"Hosei\":1004"), std::string::npos);
  // Ave mode: level 976 corrected by 1004 is 972; the pace column draws 941 as 35000 div 941.
  EXPECT_NE(out.out.find("\"pace\":\"37.1\""), std::string::npos);
  EXPECT_NE(out.out.find("\"correctedLevel\":\"972\""), std::string::npos);
  EXPECT_NE(out.out.find("\"jockey\":\"JOCKEY3\",\"name\":\"CHARLIE\""), std::string::npos);
  EXPECT_EQ(out.out.find("\"cells\":[{"), std::string::npos);  // no grid without --styles
}

TEST_F(CardCommandTest, CardStylesListEveryCellAsTheWindowPaintsIt) {
  CliRun out = RunCli(home + "card 20240120 1 11 --json --styles --kijun 2 --offset 10");
  ASSERT_EQ(out.status, 0) << out.out;
  size_t cells = 0;
  for (size_t at = out.out.find("{\"align\""); at != std::string::npos;
       at = out.out.find("{\"align\"", at + 1)) {
    ++cells;
  }
  EXPECT_EQ(cells, 19u * 18u);
  EXPECT_NE(out.out.find("\"kijun\":2"), std::string::npos);
  EXPECT_NE(out.out.find("{\"align\":\"center\",\"bg\":\"#7fffd4\",\"col\":8,\"fg\":\"#000000\","
                         "\"row\":0,\"text\":\"テン\"}"),
            std::string::npos)
      << out.out;
  // Rows without a runner: the horse number on the no-bracket colour.
  EXPECT_NE(out.out.find("{\"align\":\"right\",\"bg\":\"#00ffff\",\"col\":1,\"fg\":\"#ffffff\","
                         "\"row\":18,\"text\":\"\"}"),
            std::string::npos);
  EXPECT_EQ(RunCli(home + "card 20240120 1 11 --json --styles --kijun 6").status, 2);
  EXPECT_EQ(RunCli(home + "card 20240120 1 11 --json --offset 11").status, 2);
  EXPECT_EQ(RunCli(home + "card 20240120 1 11 --styles").status, 2);
}

TEST_F(CardCommandTest, CardAsATable) {
  CliRun out = RunCli(home + "card 20240120 1 11 --pace late");
  ASSERT_EQ(out.status, 0) << out.out;
  // New mode. The late pace draws 34000 div the late index (960: 35.4, 965: 35.2); the corrected
  // columns divide by the loss: 994 and 972 by 1010 are 984 and 962, 1005 and 977 by 1004 are
  // 1000 and 973. CHARLIE has no past run: only its name, jockey, trainer and finish.
  EXPECT_EQ(out.out,
            "2024/01/20  中山1回6日 11R TESTRACE  芝1600  1勝クラス\n"
            "番  馬名     騎手     前走騎手  調教師   間  前  上がり   着指   着補  レベル  補正値"
            "  ロス    内  中    外  着\n"
            " 1  ALPHA    JOCKEY1  PREVJ1    TRAINER   4   3    35.4    994    984     972     962"
            "  1010  1010   0     0   3\n"
            " 2  BRAVO    JOCKEY2  PREVJ2    TRAINER   4   1    35.2   1005   1000     977     973"
            "  1004  1004   0  1005   2\n"
            " 3  CHARLIE  JOCKEY3            TRAINER                                            "
            "                           1\n");
  EXPECT_EQ(RunCli(home + "card 20240120 2 11").status, 1);  // one course only
  EXPECT_EQ(RunCli(home + "card 20240120 1 13").status, 2);  // usage
}

// The first command walks the meeting files and keeps their line spans; later commands read the
// same cards through them, and through a spans file that was damaged in the meantime.
TEST_F(CardCommandTest, LaterCommandsReadTheSameCardThroughTheKeptLineSpans) {
  const std::filesystem::path spans = LineSpansFileOf(fixture.context.DataDir, "2024");
  ASSERT_FALSE(std::filesystem::exists(spans));
  const CliRun first = RunCli(home + "card 20240120 1 11");
  ASSERT_EQ(first.status, 0) << first.out;
  const auto kept = ReadFileBytes(spans);
  ASSERT_TRUE(kept.has_value());
  EXPECT_FALSE(LineSpansFile::Open(spans)->All().empty());
  EXPECT_EQ(RunCli(home + "card 20240120 1 11").out, first.out);

  std::string damaged = *kept;
  damaged[damaged.size() / 2] ^= 0x55;
  WriteFileAtomically(spans, damaged);
  EXPECT_EQ(RunCli(home + "card 20240120 1 11").out, first.out);
  EXPECT_EQ(ReadFileBytes(spans), kept);  // made again from a walk
}

TEST_F(CardCommandTest, CsvToTheStandardOutputAndToTheCsvFolder) {
  CliRun out = RunCli(home + "csv 20240120 --out -");
  ASSERT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out.substr(0, 9), "\x8f\xea,\x89\xf1,\x93\xfa,");  // 場,回,日, in Shift-JIS
  EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 4);  // header and three runners
  EXPECT_NE(out.out.find(",1004\r\n"), std::string::npos);

  // By default into the CSV folder of the user folder, which the command creates.
  const std::filesystem::path documents = fixture.dir.path() / "documents";
  CliRun written = RunCli(home + "csv 20240120", "XDG_DOCUMENTS_DIR='" + documents.string() + "'");
  ASSERT_EQ(written.status, 0) << written.out;
  auto bytes = ReadFileBytes(documents / "Kelvane" / "CSV" / "20240120.csv");
  ASSERT_TRUE(bytes.has_value()) << written.out;
  EXPECT_EQ(*bytes, out.out);
}

}  // namespace
}  // namespace kv
