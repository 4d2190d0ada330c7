// Ratio.txt: the comma convention, the default logics, the activation duty with its backup, the
// import's clamping and the export's range check.

#include <gtest/gtest.h>

#include "base/SettingsStore.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/ShiftJis.h"
#include "selection/RatioFile.h"
#include "store/LineFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// Checks the ratio text format from the single line up to the stored file. The field tests call
// the split, join and parse functions on literals, while the store tests run the activation duty,
// import and export against a temporary folder and compare whole file contents. A valid line is a
// name, 27 weights and optional memo fields, so most inputs here are built as a few literal
// weights plus enough zeros to reach 27. When a literal gains or loses a weight, the zero count
// beside it has to change by the same amount.
std::string Zeros(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += ",0";
  return text;
}

struct SplitCase {
  const char* line;
  std::vector<std::string> fields;
};

TEST(RatioFields, SplitByCommasQuotesAndBlanks) {
  const SplitCase cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c", {"a", "", "c"}},
      {"a,b,", {"a", "b", ""}},
      {"\"x y\",1", {"x y", "1"}},
      {"\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
      {"\"a,b\",3", {"a,b", "3"}},
      {"a b,c", {"a", "b", "c"}},  // a blank outside quotes also ends a field
      {"  a , b ", {"a", "b"}},
      {"", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitRatioFields(c.line), c.fields) << c.line;
  }
}

TEST(RatioFields, JoinQuotesOnlyWhatNeedsIt) {
  // A blank, a comma or a quote inside a field makes it quoted, and an inner quote is doubled, so
  // q" becomes "q""". The empty field is written as nothing between two commas, and plain fields
  // stay bare.
  EXPECT_EQ(JoinRatioFields({"x y", "1", "", "a,b", "q\"", "z"}), "\"x y\",1,,\"a,b\",\"q\"\"\",z");
  // Round trip of every field kind.
  const std::vector<std::string> fields = {"name 1", "-20", "100", "memo,with \"quotes\""};
  EXPECT_EQ(SplitRatioFields(JoinRatioFields(fields)), fields);
}

TEST(RatioFields, DamagedLinesAreRefusedWithAReason) {
  const char* damaged[] = {
      "\"open quote,1,2",  // the quote never closes
      "name,1,2,3",        // four fields
      "",                  // nothing at all
  };
  for (const char* line : damaged) {
    std::string why;
    EXPECT_FALSE(ParseRatioLine(line, &why)) << line;
    EXPECT_FALSE(why.empty());
  }
  std::string why;
  // The name is followed by 1, x and 25 zeros, which is 27 weights. The count is therefore right
  // and the word is the sole reason for the refusal. The message counts weights from 1.
  EXPECT_FALSE(ParseRatioLine("n,1,x" + Zeros(25), &why));
  EXPECT_EQ(why, "weight 2 is not a whole number");
  // One 5 and 26 zeros fill the 27 weights, so what follows is memo. The unquoted blank splits it
  // as well, which turns "memo one,two" into three memo fields.
  const auto logic = ParseRatioLine("n,5" + Zeros(26) + ",memo one,two");
  ASSERT_TRUE(logic);
  EXPECT_EQ(logic->Weights[0], 5);
  EXPECT_EQ(logic->Memo, (std::vector<std::string>{"memo", "one", "two"}));
}

TEST(RatioFile, DefaultLogicsQuoteTheOneDigitNames) {
  const std::vector<std::string> lines = DefaultRatioLines();
  ASSERT_EQ(lines.size(), 30u);
  // Names 1 to 9 hold a blank before the digit and so need quotes. From 10 on the second digit
  // takes the blank's place and the name is written bare.
  EXPECT_EQ(SjisToUtf8(lines[0]), "\"予想ロジック 1\"" + Zeros(27));
  EXPECT_EQ(SjisToUtf8(lines[8]), "\"予想ロジック 9\"" + Zeros(27));
  EXPECT_EQ(SjisToUtf8(lines[9]), "予想ロジック10" + Zeros(27));
  EXPECT_EQ(SjisToUtf8(lines[29]), "予想ロジック30" + Zeros(27));
}

// Gives each store test its own temporary folder, with the data and exchange folders made before
// anything is written to them.
class RatioStore : public ::testing::Test {
 protected:
  void SetUp() override {
    context.DataDir = dir.path();
    context.RatioDir = dir.path() / "Ratio";
    MakeFolders(dir.path() / "Data");
    MakeFolders(context.RatioDir);
  }
  std::string FileText(const std::filesystem::path& file) {
    // A missing file yields a marker text, so a comparison fails with a readable message instead
    // of dereferencing an empty optional.
    return ReadFileBytes(file).value_or("<missing>");
  }
  TempDir dir;
  ProgramContext context;
};

TEST_F(RatioStore, FirstActivationCreatesTheDefaultsAndTheBackup) {
  RatioActivationDuty(context);
  const std::string expected = JoinLines(DefaultRatioLines());
  EXPECT_EQ(FileText(RatioFile(dir.path())), expected);
  EXPECT_EQ(FileText(RatioBackupFile(dir.path())), expected);
  EXPECT_EQ(context.RatioList.Count(), 30u);

  // Deleted while the program runs: the next activation makes it again.
  std::filesystem::remove(RatioFile(dir.path()));
  // The list is emptied too, so the count of 30 below has to come from the second activation and
  // not from what the first one left in memory.
  context.RatioList.Clear();
  RatioActivationDuty(context);
  EXPECT_EQ(FileText(RatioFile(dir.path())), expected);
  EXPECT_EQ(context.RatioList.Count(), 30u);
}

TEST_F(RatioStore, ActivationLoadsTheFileAndBacksItUp) {
  // Both lines carry 27 weights, one without and one with a memo. The backup is compared byte for
  // byte, line ends included.
  const std::string bytes = "a,1" + Zeros(26) + "\r\nb,2" + Zeros(26) + ",memo\r\n";
  WriteFileAtomically(RatioFile(dir.path()), bytes);
  RatioActivationDuty(context);
  EXPECT_EQ(context.RatioList.Count(), 2u);
  EXPECT_EQ(FileText(RatioBackupFile(dir.path())), bytes);
}

TEST_F(RatioStore, ADamagedFileIsRefusedAndTheBackupKept) {
  RatioActivationDuty(context);  // defaults and their backup
  const std::string backup = FileText(RatioBackupFile(dir.path()));
  WriteFileAtomically(RatioFile(dir.path()), "a,1" + Zeros(26) + "\r\nb,1,2\r\n");
  try {
    RatioActivationDuty(context);
    FAIL() << "a damaged Ratio.txt was taken";
  } catch (const KvError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
  // The list still holds the 30 defaults of the first activation, so a refused file changes
  // neither memory nor backup.
  EXPECT_EQ(context.RatioList.Count(), 30u);
  EXPECT_EQ(FileText(RatioBackupFile(dir.path())), backup);
}

TEST_F(RatioStore, ImportPadsClampsAndZeroesWeights) {
  // Weights are held to the range -20 to 100: 250 and 101 become 100, -35 becomes -20, and the
  // word abc becomes 0. Short lines are filled up with zeros to 27 weights, so five given weights
  // get 22 more and six get 21.
  const std::string file =
      "short,1,2,3,4,5\r\n"
      "big,250,abc,-35,101,-20,100\r\n"
      "\"two words\",7" +
      Zeros(26) + ",memo\r\n";
  ASSERT_EQ(ImportRatioFile(context, file), 3u);
  const std::vector<std::string> expected = {
      "short,1,2,3,4,5" + Zeros(22),
      "big,100,0,-20,100,-20,100" + Zeros(21),
      "\"two words\",7" + Zeros(26) + ",memo",
  };
  EXPECT_EQ(context.RatioList.Lines(), expected);
  // The import also replaces the stored file, with the corrected lines rather than the text that
  // was read.
  EXPECT_EQ(FileText(RatioFile(dir.path())), JoinLines(expected));
}

TEST_F(RatioStore, ExportLeavesOutLinesOutOfRange) {
  EXPECT_EQ(ExportRatioFile(context, "20190720").Status, ExportStatus::Missing);
  // Both limits are used exactly, 100 and -20, to show that they still count as in range.
  const std::string good = "good,100,-20" + Zeros(25);
  // These two lines also have 27 weights, so their values alone exclude them: 101 is one above the
  // limit and x is no number. Unlike the import, the export drops such a line instead of
  // correcting it.
  WriteFileAtomically(RatioFile(dir.path()),
                      good + "\r\nhigh,101" + Zeros(26) + "\r\nword,x" + Zeros(26) + "\r\n");
  const ExportResult result = ExportRatioFile(context, "20190720");
  EXPECT_EQ(result.Status, ExportStatus::Written);
  EXPECT_EQ(result.File, context.RatioDir / "20190720Ratio.txt");
  EXPECT_EQ(FileText(result.File), good + "\r\n");
}

TEST_F(RatioStore, SelectionIsWrittenToTheSettings) {
  MemorySettingsStore settings;
  // The selection holds positions counted from 0, where 29 is the last of thirty logics. They are
  // stored unchanged, while the setting names count from 1.
  context.RatioSelection = {4, 0, 29};
  WriteRatioSelection(settings, context);
  EXPECT_EQ(settings.Read("Ratio1"), "4");
  EXPECT_EQ(settings.Read("Ratio2"), "0");
  EXPECT_EQ(settings.Read("Ratio3"), "29");
}

}  // namespace
}  // namespace kv
