#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/NameValueList.h"
#include "platform/FileIo.h"
#include "platform/Folders.h"
#include "position/PositionFile.h"
#include "position/PositionFileIndex.h"
#include "position/PositionFixtures.h"
#include "position/PositionIndexFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using testing::PositionBlockText;
using testing::PositionLineText;

std::string Line(const std::string& key, int distance) {
  return PositionLineText(key, distance, 10, 2,
                          {PositionBlockText({{1, 2}, {1, 3}}), PositionBlockText({{2, 5}})});
}

// Races out of key order, the first one twice (the first record wins), as data sets come.
const std::vector<std::string> kLines{
    Line("2024010706010102", 1200), Line("2024010706010101", 1400), Line("2024010706010102", 1800),
    Line("2023122806050812", 2500)};

class PositionIndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolders(Positions().parent_path());
    NameValueList list;
    for (const std::string& line : kLines) list.Add(line);
    NoProgress quiet;
    PositionFile().SavePositions(list, Positions(), quiet);
  }
  fs::path Positions() const { return m_dir.path() / "Data" / "position.dat"; }
  fs::path Index() const { return PositionIndexFileOf(Positions()); }

  TempDir m_dir;
};

void EditBytes(const fs::path& file, const std::function<void(std::string&)>& edit) {
  std::string bytes = ReadFileBytes(file).value();
  edit(bytes);
  WriteFileAtomically(file, bytes);
}

// A reader takes the races from a sound index made from this very position.dat; from any other
// index (damaged, cut, of another version of position.dat, or sound but pointing at the wrong
// records) it reads the same lines by walking position.dat, and says the index wants writing.
TEST_F(PositionIndexFileTest, ReadersTakeASoundIndexAndWalkPastAnyOther) {
  const struct {
    const char* name;
    std::function<void(const fs::path& index, const fs::path& positions)> damage;
    bool readable;  // ReadPositionIndexFile still takes it
  } cases[] = {
      {"sound", [](const fs::path&, const fs::path&) {}, true},
      {"an entry byte changed",
       [](const fs::path& index, const fs::path&) {
         EditBytes(index, [](std::string& bytes) { bytes[60] ^= 1; });
       },
       false},
      {"cut short",
       [](const fs::path& index, const fs::path&) {
         EditBytes(index, [](std::string& bytes) { bytes.pop_back(); });
       },
       false},
      {"not an index",
       [](const fs::path& index, const fs::path&) {
         EditBytes(index, [](std::string& bytes) { bytes[0] = 'X'; });
       },
       false},
      {"position.dat written again",
       [](const fs::path&, const fs::path& positions) {
         EditBytes(positions, [](std::string&) {});
       },
       false},
      {"sums agree, offsets swapped",
       [](const fs::path& index, const fs::path& positions) {
         const auto mapped = MappedFile::Open(positions).value();
         auto races = PositionIndexEntries(mapped.Bytes(), positions).value();
         std::swap(races[0].offset, races[1].offset);
         WriteFileAtomically(index, PositionIndexFileBytes(races, mapped.Version()));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WritePositionIndexFile(Positions());
    c.damage(Index(), Positions());
    MappedFile mapped = MappedFile::Open(Positions()).value();
    EXPECT_EQ(ReadPositionIndexFile(Index(), mapped.Version()).has_value(), c.readable);
    const PositionFileIndex races(std::move(mapped), Positions());
    EXPECT_EQ(races.Line("2024010706010101"), kLines[1]);
    EXPECT_EQ(races.Line("2024010706010102"), kLines[0]);
    EXPECT_EQ(races.Line("2023122806050812"), kLines[3]);
    EXPECT_EQ(races.Line("2024010706010103"), std::nullopt);
    EXPECT_EQ(races.IndexFileWanted(), std::string(c.name) != "sound");
  }
}

// A data set with a line shorter than a race key keeps no index: readers walk it.
TEST_F(PositionIndexFileTest, ADataSetWithShortLinesKeepsNoIndex) {
  WritePositionIndexFile(Positions());
  ASSERT_TRUE(fs::exists(Index()));
  NameValueList list;
  list.Add(kLines[0]);
  list.Add("12345");
  NoProgress quiet;
  PositionFile().SavePositions(list, Positions(), quiet);
  WritePositionIndexFile(Positions());
  EXPECT_FALSE(fs::exists(Index()));
  const PositionFileIndex races(MappedFile::Open(Positions()).value(), Positions());
  EXPECT_EQ(races.Line("12345"), "12345");
  EXPECT_FALSE(races.IndexFileWanted());
}

}  // namespace
}  // namespace kv
