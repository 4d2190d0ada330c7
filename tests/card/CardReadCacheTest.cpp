#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "card/CardReadCache.h"
#include "platform/FileIo.h"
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

}  // namespace
}  // namespace kv
