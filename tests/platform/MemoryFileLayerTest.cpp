// The in-memory file layer that the power-cut tests stand on, and the store's durable file calls
// on it: what each call promises to leave after a power cut.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "platform/MemoryFileLayer.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class MemoryLayer : public ::testing::Test {
 protected:
  MemoryLayer() {
    UseFileLayer(&layer);
    MakeFolders("/store/Data");
  }
  ~MemoryLayer() override { UseFileLayer(nullptr); }

  // The file's bytes, "<missing>" when there is none.
  static std::string Bytes(const fs::path& file) {
    return ReadFileBytes(file).value_or("<missing>");
  }
  // Writes `bytes` as a new file without syncing anything.
  static void WriteUnsynced(const fs::path& file, std::string_view bytes) {
    int error = 0;
    auto out = Files().Open(file, OpenMode::Create, error);
    ASSERT_TRUE(out) << error;
    ASSERT_EQ(out->WriteAt(0, bytes), 0);
    ASSERT_EQ(out->Close(), 0);
  }

  MemoryFileLayer layer;
};

TEST_F(MemoryLayer, APowerCutKeepsOnlyWhatWasSynced) {
  WriteUnsynced("/store/Data/a.dat", "first");
  EXPECT_EQ(SyncFolder("/store/Data"), 0);
  WriteUnsynced("/store/Data/b.dat", "never synced");
  {
    int error = 0;
    auto out = Files().Open("/store/Data/a.dat", OpenMode::ReadWrite, error);
    ASSERT_EQ(out->WriteAt(0, "FIRST"), 0);
    ASSERT_EQ(out->Sync(), 0);
    ASSERT_EQ(out->WriteAt(0, "later"), 0);
  }
  ASSERT_EQ(Files().Rename("/store/Data/a.dat", "/store/Data/c.dat"), 0);
  layer.CutPower();
  // The rename was never synced, nor was b.dat's name; a.dat keeps its synced bytes.
  EXPECT_EQ(Bytes("/store/Data/a.dat"), "FIRST");
  EXPECT_EQ(Bytes("/store/Data/b.dat"), "<missing>");
  EXPECT_EQ(Bytes("/store/Data/c.dat"), "<missing>");
  EXPECT_EQ(Files().Remove("/store/Data/a.dat"), EIO) << "nothing changes once the power is cut";
  layer.RestorePower();
  EXPECT_TRUE(RemoveFile("/store/Data/a.dat"));
}

TEST_F(MemoryLayer, ARandomMixKeepsWhatWasSyncedAndSomeOfTheRest) {
  WriteFileAtomically("/store/Data/kept.dat", "synced");
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    WriteUnsynced(fs::path("/store/Data") / name, name);
  }
  MemoryFileLayer before;
  before.CopyFrom(layer);
  int kept = 0;
  for (uint32_t seed = 0; seed < 8; ++seed) {
    layer.CopyFrom(before);
    layer.CutPower(seed);
    EXPECT_EQ(Bytes("/store/Data/kept.dat"), "synced") << "seed " << seed;
    kept += static_cast<int>(NamesIn("/store/Data").size()) - 1;
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 8 * 8);
}

TEST_F(MemoryLayer, WritesPastTheQuotaFailWithNoSpaceAndAFailureCanBeAskedFor) {
  layer.SetQuota(10);
  TempFile temp("/store/Data", "x.dat.tmp");
  EXPECT_TRUE(temp.Write("12345678"));
  EXPECT_FALSE(temp.Write("123"));
  EXPECT_EQ(temp.Error(), ENOSPC);
  try {
    WriteFileAtomically("/store/Data/big.dat", "0123456789");
    FAIL() << "expected no space";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create /store/Data/big.dat (No space left on device)");
  }
  layer.SetQuota(std::nullopt);
  layer.FailWrites("/store/Data/big.dat", EIO);
  FileBlocks blocks("/store/Data/big.dat", FileBlocks::Mode::Create);
  EXPECT_FALSE(blocks.WriteAt(0, "x"));
  EXPECT_EQ(blocks.Error(), EIO);
}

// Each durable call, then a power cut: what it wrote survives. A call that skipped one of its
// syncs (the file's, or the folder's after a rename or a new name) leaves the old state instead.
TEST_F(MemoryLayer, WhatTheDurableCallsWroteSurvivesAPowerCut) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::function<void()> expect;
  };
  const fs::path data = "/store/Data";
  WriteFileAtomically(data / "old.dat", "old");
  WriteFileAtomically(data / "patched.dat", "0000");
  const std::vector<Case> cases = {
      {"WriteFileAtomically", [&] { WriteFileAtomically(data / "old.dat", "new"); },
       [&] { EXPECT_EQ(Bytes(data / "old.dat"), "new"); }},
      {"AtomicReplaceSet",
       [&] {
         AtomicReplaceSet set;
         set.StageAll({{data / "old.dat", {"re", "placed"}}, {data / "S/made.dat", {"made"}}});
         set.Commit();
       },
       [&] {
         EXPECT_EQ(Bytes(data / "old.dat"), "replaced");
         EXPECT_EQ(Bytes(data / "S/made.dat"), "made");
       }},
      {"PatchFileInPlace",
       [&] {
         PatchFileInPlace(data / "patched.dat", {{1, "ab"}, {3, "c"}});
       },
       [&] { EXPECT_EQ(Bytes(data / "patched.dat"), "0abc"); }},
      {"RenameFile", [&] { ASSERT_TRUE(RenameFile(data / "old.dat", data / "S/moved.dat")); },
       [&] {
         EXPECT_EQ(Bytes(data / "S/moved.dat"), "old");
         EXPECT_EQ(Bytes(data / "old.dat"), "<missing>");
       }},
      {"RemoveFileDurably", [&] { ASSERT_TRUE(RemoveFileDurably(data / "old.dat")); },
       [&] { EXPECT_EQ(Bytes(data / "old.dat"), "<missing>"); }},
      {"MakeFolders", [&] { ASSERT_TRUE(MakeFolders(data / "U/2024/deep")); },
       [&] { EXPECT_TRUE(IsFolder(data / "U/2024/deep")); }},
  };
  MakeFolders(data / "S");
  MemoryFileLayer before;
  before.CopyFrom(layer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layer.CopyFrom(before);
    c.call();
    layer.CutPower();
    layer.RestorePower();
    c.expect();
  }
}

// A rename that fails in a commit stops it with the file's name and reason: the files renamed
// before it stay replaced, no temporary file is left, and the caller does not go on as if all
// were written.
TEST_F(MemoryLayer, AFailedRenameInACommitThrowsAndLeavesNoTemporary) {
  const fs::path data = "/store/Data";
  WriteFileAtomically(data / "a.dat", "old a");
  ASSERT_TRUE(MakeFolders(data / "b.dat"));  // a folder where the file goes
  WriteFileAtomically(data / "b.dat/inside", "x");
  AtomicReplaceSet set;
  set.StageAll({{data / "a.dat", {"new a"}}, {data / "b.dat", {"new b"}}});
  try {
    set.Commit();
    FAIL() << "expected the rename's error";
  } catch (const KvError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create /store/Data/b.dat (Is a directory)");
  }
  EXPECT_EQ(Bytes(data / "a.dat"), "new a");
  for (const std::string& name : NamesIn(data)) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

}  // namespace
}  // namespace kv
