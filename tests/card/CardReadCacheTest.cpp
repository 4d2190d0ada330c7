#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "card/CardReadCache.h"
#include "platform/FileIo.h"
#include "store/LineSpansFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

std::unique_ptr<CachedLineFile> Open(const std::filesystem::path& file, PageBudget& budget) {
  return std::make_unique<CachedLineFile>(*MappedFile::Open(file), budget);
}

// Lookups give the walked pages back all the time here (a budget of one byte); the lines handed
// out before must still read right, and a file dropped in between must not be looked at again.
TEST(CachedLineFile, LinesStayReadableWhileTheBudgetGivesTheirPagesBack) {
  TempDir dir;
  std::string big;
  for (int i = 0; i < 3000; ++i)
    big += (i % 3 == 0 ? std::string() : std::string(553, 'a' + i % 26)) + "\r\n";
  WriteFileAtomically(dir.path() / "big.dat", big);
  WriteFileAtomically(dir.path() / "mixed.dat", "one\r\ntwo\nthree\rfour\r\n\r\nsix");

  PageBudget budget(1);
  auto bigFile = Open(dir.path() / "big.dat", budget);
  auto mixed = Open(dir.path() / "mixed.dat", budget);
  const std::string_view late = bigFile->Line(2999);
  const std::string_view early = bigFile->Line(1);
  EXPECT_EQ(mixed->Line(2), "three");
  mixed.reset();
  EXPECT_EQ(bigFile->Line(2998), std::string(553, 'a' + 2998 % 26));
  EXPECT_EQ(late, std::string(553, 'a' + 2999 % 26));
  EXPECT_EQ(early, std::string(553, 'b'));
  EXPECT_EQ(bigFile->Line(3), "");
  EXPECT_FALSE(bigFile->HasLine(3000));

  mixed = Open(dir.path() / "mixed.dat", budget);
  const std::vector<std::string> expected{"one", "two", "three", "four", "", "six"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(mixed->Line(i), expected[i]) << i;
}

// A results file replaced by an import while a card holds lines of it: the held lines stay those
// of the version read, the next build reads the new one.
TEST(CardReadCache, AReplacedFileIsReadAfreshByTheNextBuild) {
  TempDir dir;
  const auto file = dir.path() / "SR2024061.dat";
  WriteFileAtomically(file, "old race\r\n");
  CardReadCache cache;
  const std::string_view held = cache.File(file)->Line(0);
  WriteFileAtomically(file, "new race\r\n");
  EXPECT_EQ(cache.File(file)->Line(0), "old race");  // the same build
  EXPECT_EQ(held, "old race");
  cache.BeginBuild();
  EXPECT_EQ(cache.File(file)->Line(0), "new race");
  EXPECT_EQ(cache.FilesRead(), 2u);
  std::filesystem::remove(file);
  cache.BeginBuild();
  EXPECT_EQ(cache.File(file), nullptr);
}

// A reader that finds no index of position.dat, or one of another version of it, walks the file
// and leaves the index for the next reader.
TEST(CardReadCache, APositionIndexMissingOrStaleIsWrittenForTheNextReader) {
  TempDir dir;
  const auto data = dir.path() / "Data";
  std::filesystem::create_directories(data);
  const auto positions = data / "position.dat";
  const auto record = [](char digit) {
    return std::string("\x10\x00\x00\x00", 4) + std::string(8, static_cast<char>(digit * 0x11));
  };
  WriteFileAtomically(positions, record(1));
  CardReadCache cache;
  EXPECT_EQ(cache.Positions(positions)->Line("1111111111111111"), "1111111111111111");
  const auto index = PositionIndexFileOf(positions);
  EXPECT_TRUE(ReadPositionIndexFile(index, MappedFile::Open(positions)->Version()));

  WriteFileAtomically(positions, record(2));
  EXPECT_FALSE(ReadPositionIndexFile(index, MappedFile::Open(positions)->Version()));
  cache.BeginBuild();
  EXPECT_EQ(cache.Positions(positions)->Line("1111111111111111"), std::nullopt);
  EXPECT_EQ(cache.Positions(positions)->Line("2222222222222222"), "2222222222222222");
  EXPECT_TRUE(ReadPositionIndexFile(index, MappedFile::Open(positions)->Version()));
  CardReadCache next;
  EXPECT_FALSE(next.Positions(positions)->IndexFileWanted());
}

std::vector<std::string> AllLines(const CachedLineFile& file) {
  std::vector<std::string> lines;
  for (size_t i = 0; file.HasLine(i); ++i) lines.emplace_back(file.Line(i));
  return lines;
}

// A meeting file whose line ends are all the kinds a damaged file can hold (a stray CR inside a
// runner line, a lone LF, a lone CR at the very end): a reader that takes the spans an earlier
// reader left gets exactly the lines of a walk.
TEST(CardReadCache, TheLineSpansOfAWalkAreKeptForTheNextReader) {
  TempDir dir;
  const auto file = dir.path() / "S_DATA" / "2024" / "SU2024061.dat";
  const auto spansFile = dir.path() / "Cache" / "Lines2024.kvl";
  std::filesystem::create_directories(file.parent_path());
  WriteFileAtomically(file, "SE7 one\r\n\r\nSE7 t\rwo\nSE7 three\r\n\r\nSE7 four\r");
  const std::vector<std::string> walked{"SE7 one", "", "SE7 t", "wo", "SE7 three", "", "SE7 four"};

  CardReadCache dropped;  // lets the file go before it keeps the spans: nothing to keep
  dropped.File(file, spansFile)->Line(0);
  dropped.Clear();
  dropped.KeepLineSpans();
  EXPECT_FALSE(std::filesystem::exists(spansFile));

  CardReadCache first;
  EXPECT_EQ(first.File(file, spansFile)->Line(0), "SE7 one");  // walks only the first line
  first.KeepLineSpans();
  const auto kept = LineSpansFile::Open(spansFile);
  ASSERT_TRUE(kept);
  const auto spans = kept->Find("SU2024061.dat", MappedFile::Open(file)->Version());
  ASSERT_TRUE(spans);
  EXPECT_EQ(spans->size(), walked.size());

  CardReadCache next;
  EXPECT_EQ(AllLines(*next.File(file, spansFile)), walked);
  next.KeepLineSpans();  // nothing walked: the file stays as it is
  EXPECT_EQ(LineSpansFile::Open(spansFile)->All(), kept->All());
}

// The spans are taken as the entry for the file's version gives them, without a walk; an entry of
// another version (the file replaced since) is passed over and made again.
TEST(CardReadCache, OnlyTheSpansOfTheFileAsItIsNowAreTaken) {
  TempDir dir;
  const auto file = dir.path() / "SU2024061.dat";
  const auto spansFile = dir.path() / "Cache" / "Lines2024.kvl";
  std::filesystem::create_directories(spansFile.parent_path());
  WriteFileAtomically(file, "first\r\nsecond\r\n");
  const FileVersion version = MappedFile::Open(file)->Version();
  WriteFileAtomically(spansFile,
                      LineSpansFileBytes({{"SU2024061.dat", {version, {{7, 6}, {0, 5}}}}}));
  // Out of file order, which no walk gives: refused, the file is walked.
  EXPECT_EQ(AllLines(*CardReadCache().File(file, spansFile)),
            (std::vector<std::string>{"first", "second"}));

  WriteFileAtomically(spansFile, LineSpansFileBytes({{"SU2024061.dat", {version, {{7, 6}}}}}));
  CardReadCache taken;
  EXPECT_EQ(AllLines(*taken.File(file, spansFile)), std::vector<std::string>{"second"});
  taken.KeepLineSpans();
  EXPECT_EQ(LineSpansFile::Open(spansFile)->Find("SU2024061.dat", version)->size(), 1u);

  WriteFileAtomically(file, "third\r\n");
  CardReadCache stale;
  EXPECT_EQ(AllLines(*stale.File(file, spansFile)), std::vector<std::string>{"third"});
  stale.KeepLineSpans();
  const auto renewed =
      LineSpansFile::Open(spansFile)->Find("SU2024061.dat", MappedFile::Open(file)->Version());
  EXPECT_EQ(renewed, (std::vector<LineSpan>{{0, 5}}));
}

}  // namespace
}  // namespace kv
