/*
 * Checks that a group of patches to several files either takes effect as a whole or can be
 * finished later. PatchJournal collects patches with Add, and Apply puts them in a journal file,
 * patches the targets in the order added and deletes the journal. ReplayJournal takes a journal
 * left on disk and either carries out all of it or, when it is damaged, none of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FileIo.h"
#include "store/PatchJournal.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

TEST(PatchJournal, ApplyPatchesInPlaceCreatesMissingFilesAndRemovesTheJournal) {
  TempDir dir;
  WriteFileAtomically(dir.path() / "UR2019.dat", "abcdefgh");
  PatchJournal journal;
  journal.Add(dir.path() / "UR2019.dat", 4, "XY");
  // This file does not exist yet, and the patch starts at byte 5, so the gap before it is filled
  // with zeros.
  journal.Add(dir.path() / "UR2019.idx", 5, "12345");
  journal.Apply(dir.path() / "UR2019.jnl");
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abcdXYgh");
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.idx").value(), std::string(5, '\0') + "12345");
  EXPECT_FALSE(fs::exists(dir.path() / "UR2019.jnl"));
}

// What a writer stopped between its journal and its last patch leaves: the journal, whole, and
// the files patched up to some point. Here the second file cannot be opened (a folder in its
// place), so the first patch is done and the journal stays.
std::string LeftJournal(const fs::path& folder) {
  WriteFileAtomically(folder / "UR2019.dat", "abcdefgh");
  fs::create_directory(folder / "UR2019.idx");
  PatchJournal journal;
  journal.Add(folder / "UR2019.dat", 2, "ZZ");
  journal.Add(folder / "UR2019.idx", 0, "12345");
  // Never reached by Apply, because the patch before it fails. Offset 8 is the end of the file, so
  // this patch makes it longer, and its absence shows where the writer stopped.
  journal.Add(folder / "UR2019.dat", 8, "++");
  EXPECT_ANY_THROW(journal.Apply(folder / "UR2019.jnl"));
  // Clears the obstacle so that a replay can create the file.
  fs::remove(folder / "UR2019.idx");
  return ReadFileBytes(folder / "UR2019.jnl").value_or("");
}

TEST(PatchJournal, ReplayFinishesWhatAStoppedWriterLeftAndDropsDamagedJournals) {
  TempDir dir;
  const fs::path journal = dir.path() / "UR2019.jnl";
  const std::string whole = LeftJournal(dir.path());
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abZZefgh");
  EXPECT_EQ(ReplayJournal(journal), JournalReplay::Applied);
  // The replay starts again from the first patch. Writing ZZ at offset 2 a second time changes
  // nothing, since patches hold fixed offsets and bytes.
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abZZefgh++");
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.idx").value(), "12345");
  EXPECT_FALSE(fs::exists(journal));

  struct Damage {
    const char* what;
    std::string bytes;
  };
  // A single flipped bit keeps the length right, so the damage can only be found by checking the
  // content.
  std::string flipped = whole;
  flipped[10] = static_cast<char>(flipped[10] ^ 0x40);
  for (const Damage& damage :
       {Damage{"cut short", whole.substr(0, whole.size() - 3)}, Damage{"one byte changed", flipped},
        Damage{"empty", ""}, Damage{"no magic", "XXXX" + whole.substr(4)}}) {
    // Restores the unpatched content, so even a partial replay would be visible. In the shortened
    // journal the first patch could still be readable, but it must not be applied on its own.
    WriteFileAtomically(dir.path() / "UR2019.dat", "abcdefgh");
    WriteFileAtomically(journal, damage.bytes);
    EXPECT_EQ(ReplayJournal(journal), JournalReplay::Dropped) << damage.what;
    EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abcdefgh") << damage.what;
    EXPECT_FALSE(fs::exists(journal)) << damage.what;
  }
}

}  // namespace
}  // namespace kv
