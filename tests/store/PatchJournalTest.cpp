/*
 * Checks the journal that makes a group of file patches complete as a whole or not happen. The
 * tests either let PatchJournal::Apply write a journal, once up to an error halfway, or build its
 * bytes by hand, and then pass it to ReplayJournal or to a StoreWriter's clean-up. Replay has to
 * finish a sound journal and drop any other without touching the files, and it removes the journal
 * in both cases. Hand-made journals carry a matching sum, so that the checks on names and offsets
 * are reached at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "store/PatchJournal.h"
#include "store/StoreWriter.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Apply takes an offset beyond the end as it is: the index does not exist yet, so writing at 5
// leaves five zero bytes in front of the text. Replay is stricter and refuses such a gap, see
// IndexWithAGap below.
TEST(PatchJournal, ApplyPatchesInPlaceCreatesMissingFilesAndRemovesTheJournal) {
  TempDir dir;
  WriteFileAtomically(dir.path() / "UR2019.dat", "abcdefgh");
  PatchJournal journal;
  journal.Add(dir.path() / "UR2019.dat", 4, "XY");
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
  // Patches are applied in the order they were added. This one fails on the folder, so the "ZZ"
  // before it is already in the file and the "++" after it is not.
  journal.Add(folder / "UR2019.idx", 0, "12345");
  journal.Add(folder / "UR2019.dat", 8, "++");
  EXPECT_ANY_THROW(journal.Apply(folder / "UR2019.jnl"));
  // With the folder gone the index can be created, and the replay can get past the point where
  // Apply stopped.
  fs::remove(folder / "UR2019.idx");
  // A missing journal comes back as an empty string, which the caller asserts against before it
  // goes on.
  return ReadFileBytes(folder / "UR2019.jnl").value_or("");
}

// The replay starts again from the first patch. Writing "ZZ" at 2 a second time changes nothing,
// because patches hold absolute offsets and the final bytes, and then the two patches still open
// are made.
TEST(PatchJournal, ReplayFinishesWhatAStoppedWriterLeftAndDropsDamagedJournals) {
  TempDir dir;
  const fs::path journal = dir.path() / "UR2019.jnl";
  const std::string whole = LeftJournal(dir.path());
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abZZefgh");
  EXPECT_EQ(ReplayJournal(journal), JournalReplay::Applied);
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abZZefgh++");
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.idx").value(), "12345");
  EXPECT_FALSE(fs::exists(journal));

  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flipped = whole;
  // Byte 10 lies in the first file name, after four bytes of magic and two of name length. Turning
  // its "1" into "q" leaves a well-formed journal, so it is the sum that gives the change away.
  flipped[10] = static_cast<char>(flipped[10] ^ 0x40);
  for (const Damage& damage :
       {Damage{"cut short", whole.substr(0, whole.size() - 3)}, Damage{"one byte changed", flipped},
        Damage{"empty", ""}, Damage{"no magic", "XXXX" + whole.substr(4)}}) {
    // The data file is reset for each case, so that a patch applied from a damaged journal would
    // show.
    WriteFileAtomically(dir.path() / "UR2019.dat", "abcdefgh");
    WriteFileAtomically(journal, damage.bytes);
    EXPECT_EQ(ReplayJournal(journal), JournalReplay::Dropped) << damage.what;
    EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), "abcdefgh") << damage.what;
    EXPECT_FALSE(fs::exists(journal)) << damage.what;
  }
}

// A journal in its byte format (see PatchJournal.h) with a sum that holds: whatever its patches
// say, only the checks of what they say can refuse it.
struct JournalPatch {
  std::string name;
  uint64_t offset;
  std::string bytes;
};

// Builds magic, patches, end mark and sum. Each patch is a name with a two-byte length, an
// eight-byte offset, and the bytes with a four-byte length.
std::string JournalBytes(const std::vector<JournalPatch>& patches) {
  // Writes the highest byte first: a name length of 10 in two bytes becomes 00 0A.
  auto put = [](std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  std::string out = "KVJ1";
  for (const JournalPatch& patch : patches) {
    put(out, patch.name.size(), 2);
    out += patch.name;
    put(out, patch.offset, 8);
    put(out, patch.bytes.size(), 4);
    out += patch.bytes;
  }
  out += "END!";
  // This is 64-bit FNV-1a over everything before the sum, with the magic and the end mark
  // included. The cast to uint8_t matters, since a negative char would be extended to 64 bits and
  // give another sum.
  uint64_t sum = 0xcbf29ce484222325ULL;
  for (char c : out) {
    sum ^= static_cast<uint8_t>(c);
    sum *= 0x100000001b3ULL;
  }
  put(out, sum, 8);
  return out;
}

// One journal, what replay should make of it, and the data file it should leave. For a dropped
// journal that is the content from before, byte for byte.
struct BoundsCase {
  const char* name;
  std::vector<JournalPatch> patches;
  JournalReplay replay;
  std::string dat;  // UR2019.dat afterwards (8 bytes before)
};

// GoogleTest finds this by its name and prints the case name in a failure instead of the raw bytes
// of the struct.
void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.name; }

class JournalBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(JournalBounds, PatchesLandOnlyInsideOrJustPastTheEndOfThePairsFiles) {
  TempDir dir;
  WriteFileAtomically(dir.path() / "UR2019.dat", "abcdefgh");
  WriteFileAtomically(dir.path() / "UR2020.dat", "other");
  const fs::path journal = dir.path() / "UR2019.jnl";
  WriteFileAtomically(journal, JournalBytes(GetParam().patches));
  // This has to come before the replay, which removes the journal; both must give the same
  // verdict.
  EXPECT_EQ(JournalWouldApply(journal), GetParam().replay == JournalReplay::Applied);
  EXPECT_EQ(ReplayJournal(journal), GetParam().replay);
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2019.dat").value(), GetParam().dat);
  EXPECT_EQ(fs::file_size(dir.path() / "UR2019.dat"), GetParam().dat.size());
  EXPECT_EQ(ReadFileBytes(dir.path() / "UR2020.dat").value(), "other");
  EXPECT_FALSE(fs::exists(journal));
  // A dropped journal must not even create the index file.
  if (GetParam().replay == JournalReplay::Dropped) {
    EXPECT_FALSE(fs::exists(dir.path() / "UR2019.idx"));
  }
}

// A patch may start at the end of its file at the latest, counted as the patches before it leave
// the file: "++" at 8 makes the length 10, so "!" at 10 is allowed. A missing index counts as
// empty, so only offset 0 fits. One bad patch refuses the whole journal, even when a good one
// precedes it. UR2020.dat does exist, so it is refused for its name, as it belongs to another
// pair.
INSTANTIATE_TEST_SUITE_P(
    Journals, JournalBounds,
    ::testing::Values(
        BoundsCase{"Inside", {{"UR2019.dat", 2, "ZZ"}}, JournalReplay::Applied, "abZZefgh"},
        BoundsCase{"AtTheEnd", {{"UR2019.dat", 8, "++"}}, JournalReplay::Applied, "abcdefgh++"},
        BoundsCase{"PastTheEndOfAnEarlierPatch",
                   {{"UR2019.dat", 8, "++"}, {"UR2019.dat", 10, "!"}, {"UR2019.idx", 0, "12345"}},
                   JournalReplay::Applied,
                   "abcdefgh++!"},
        BoundsCase{"At2To40",
                   {{"UR2019.dat", uint64_t{1} << 40, "x"}},
                   JournalReplay::Dropped,
                   "abcdefgh"},
        BoundsCase{
            "OneBytePastTheEnd", {{"UR2019.dat", 9, "x"}}, JournalReplay::Dropped, "abcdefgh"},
        BoundsCase{
            "IndexWithAGap", {{"UR2019.idx", 5, "12345"}}, JournalReplay::Dropped, "abcdefgh"},
        BoundsCase{"GoodPatchBeforeABadOne",
                   {{"UR2019.dat", 0, "AB"}, {"UR2019.dat", 4096, "x"}},
                   JournalReplay::Dropped,
                   "abcdefgh"},
        BoundsCase{
            "AnotherPairsFile", {{"UR2020.dat", 0, "x"}}, JournalReplay::Dropped, "abcdefgh"},
        BoundsCase{
            "OutsideTheFolder", {{"../UR2019.dat", 0, "x"}}, JournalReplay::Dropped, "abcdefgh"},
        BoundsCase{"AnyOtherName", {{"kelvane.lock", 0, "x"}}, JournalReplay::Dropped, "abcdefgh"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first writer to take the store drops such a journal and says so.
TEST(PatchJournal, AJournalBeyondItsPairIsDroppedAndReportedByTheWritersCleanUp) {
  TempDir dir;
  const fs::path pair = dir.path() / "Data/U_DATA/2019";
  ASSERT_TRUE(MakeFolders(pair));
  WriteFileAtomically(pair / "UR2019.dat", "abcdefgh");
  WriteFileAtomically(pair / "UR2019.jnl", JournalBytes({{"UR2019.dat", uint64_t{1} << 40, "x"}}));
  // Constructing the writer runs the clean-up, and Cleanup() returns what it did.
  const StoreWriter writer(dir.path(), "test");
  EXPECT_EQ(writer.Cleanup().droppedJournals, std::vector<fs::path>{pair / "UR2019.jnl"});
  EXPECT_TRUE(writer.Cleanup().replayedJournals.empty());
  EXPECT_EQ(fs::file_size(pair / "UR2019.dat"), 8u);
}

}  // namespace
}  // namespace kv
