#include <gtest/gtest.h>

#include <string>

#include "platform/FileIo.h"
#include "platform/MappedFile.h"
#include "support/TempDir.h"

namespace kv {
namespace {

// Readers keep views into a store file while an import renames a new version over it: the views
// must still show the version they were taken from, and the new version must be told apart.
TEST(MappedFile, KeepsTheOpenedVersionAcrossAReplacement) {
  TempDir dir;
  const auto file = dir.path() / "SU2025061.dat";
  const std::string old(100000, 'a');
  WriteFileAtomically(file, old);
  auto mapped = MappedFile::Open(file);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->Bytes(), old);
  EXPECT_EQ(VersionOf(file), mapped->Version());

  WriteFileAtomically(file, std::string(100000, 'b'));
  mapped->ReleasePages(0, old.size());
  EXPECT_EQ(mapped->Bytes(), old);
  EXPECT_NE(VersionOf(file), mapped->Version());
}

TEST(MappedFile, EmptyMissingAndFolder) {
  TempDir dir;
  WriteFileAtomically(dir.path() / "empty.dat", "");
  auto empty = MappedFile::Open(dir.path() / "empty.dat");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Bytes().empty());
  EXPECT_FALSE(MappedFile::Open(dir.path() / "missing.dat"));
  EXPECT_FALSE(MappedFile::Open(dir.path()));
  EXPECT_FALSE(VersionOf(dir.path() / "missing.dat"));
}

}  // namespace
}  // namespace kv
