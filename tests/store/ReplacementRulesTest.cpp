/*
 * Checks, for each kind of line file, whether a record replaces the stored line that has the same
 * key. The test is parameterised: a case names the kind, the incoming creation date and the
 * expected outcome, and SetupOf turns the kind into a file, a rule and record settings. The test
 * writes a stored and an incoming record through ResultsFiles or EntriesFiles, then reads the file
 * and expects exactly one used line.
 */
#include <gtest/gtest.h>

#include "platform/FileIo.h"
#include "store/EntriesFiles.h"
#include "store/LineFile.h"
#include "store/LineFileImage.h"
#include "store/ResultsFiles.h"
#include "store/StoreFixtures.h"
#include "store/StorePaths.h"
#include "support/TempDir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Every line-file kind: a record whose key is stored already arrives with an older, the same or
// a newer creation date; does it replace the stored line?
struct ReplacementCase {
  const char* kind;
  const char* incoming;  // the stored record was created on 20190710
  bool replaced;
  // When set, the stored line's creation date is then overwritten in the file with this text,
  // which is no date: such a line counts as older than any record.
  const char* storedDateInFile = nullptr;
};

// What one kind needs: the file it is stored in, the rule that picks the write method, whether it
// is a race or a runner, and the course and data kind that its records must carry.
struct KindSetup {
  StoreFile file;
  LineRule rule;
  bool race;
  const char* course;
  char dataKind;
};

KindSetup SetupOf(const std::string& kind) {
  if (kind == "SR") return {StoreFile::ResultRaces, LineRule::ResultRace, true, "05", '7'};
  if (kind == "SU") return {StoreFile::ResultRunners, LineRule::ResultRunner, false, "05", '7'};
  if (kind == "SL") return {StoreFile::LocalRaces, LineRule::OtherRace, true, "44", 'A'};
  if (kind == "SF") return {StoreFile::OverseasRaces, LineRule::OtherRace, true, "A6", 'B'};
  if (kind == "UL") return {StoreFile::LocalRunners, LineRule::OtherRunner, false, "44", 'A'};
  if (kind == "UF") return {StoreFile::OverseasRunners, LineRule::OtherRunner, false, "A6", 'B'};
  if (kind == "DE") return {StoreFile::EntryRaces, LineRule::EntryRace, true, "05", '1'};
  // Any name not matched above ends up here, so a mistyped kind would be tested as an entry
  // runner.
  return {StoreFile::EntryRunners, LineRule::EntryRunner, false, "05", '1'};
}

class ReplacementRules : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(ReplacementRules, FollowTheFileKind) {
  const ReplacementCase& c = GetParam();
  KindSetup setup = SetupOf(c.kind);
  // Both records get the same course and defaults and therefore the same key. The tag is what
  // tells them apart when their creation dates are equal; without it, the cases with the same date
  // could not show which one was kept.
  auto make = [&](const char* created, const char* tag) {
    return setup.race ? test::Race({.course = setup.course,
                                    .created = created,
                                    .kind = setup.dataKind,
                                    .tag = tag})
                      : test::Runner({.course = setup.course,
                                      .created = created,
                                      .kind = setup.dataKind,
                                      .tag = tag});
  };
  TempDir home;
  ResultsFiles sei(home.path());
  EntriesFiles deuma(home.path());
  std::string stored = make("20190710", "stored");
  std::string incoming = make(c.incoming, "incoming");
  // The name comes without its extension, which WithDat adds. One name serves both records, since
  // they differ only in creation date and tag.
  fs::path name = *StoreFileName(home.path(), setup.file, stored);
  MakeFolders(name.parent_path());
  auto write = [&](const std::string& record) {
    // The rule decides which write method runs. A payout rule leaves the switch and returns false,
    // which the assertion on the first write would report.
    switch (setup.rule) {
      case LineRule::ResultRace:
        return sei.WriteResultRace(record, name);
      case LineRule::ResultRunner:
        return sei.WriteResultRunner(record, name);
      case LineRule::OtherRace:
        return sei.WriteOtherRace(record, name);
      case LineRule::OtherRunner:
        return sei.WriteOtherRunner(record, name);
      case LineRule::EntryRace:
        return deuma.WriteEntryRace(record, name);
      case LineRule::EntryRunner:
        return deuma.WriteEntryRunner(record, name);
      case LineRule::Payout:  // payout records have tests of their own
        break;
    }
    return false;
  };
  ASSERT_TRUE(write(stored));
  if (c.storedDateInFile != nullptr) {
    std::string bytes = *ReadFileBytes(WithDat(name));
    // The date must occur exactly once in the file, or the replacement could hit another field.
    // The new text has eight characters too, so the line keeps its length.
    const size_t at = bytes.find("20190710");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find("20190710", at + 1), std::string::npos);
    bytes.replace(at, 8, c.storedDateInFile);
    WriteFileAtomically(WithDat(name), bytes);
  }
  // True means that the record was accepted, not that it was stored: an older record that leaves
  // the line as it was also returns true.
  ASSERT_TRUE(write(incoming));
  std::vector<std::string> used;
  for (auto& line : ReadStoreLines(WithDat(name))) {
    // Some kinds keep a slot for every race or horse, so their files are full of empty lines;
    // other kinds have none. Dropping the empty lines lets one check fit all kinds.
    if (!line.empty()) used.push_back(line);
  }
  // If the line is kept, it must still hold the text put into the file by hand, so the expected
  // line gets the same edit.
  std::string storedLine = StoredForm(setup.rule, stored);
  if (c.storedDateInFile != nullptr) {
    storedLine.replace(storedLine.find("20190710"), 8, c.storedDateInFile);
  }
  // Comparing the whole list also shows that the incoming record did not add a second line beside
  // the stored one.
  EXPECT_EQ(used,
            std::vector<std::string>{c.replaced ? StoredForm(setup.rule, incoming) : storedLine});
}

// Kinds differ only at equal dates: SR, SU, UL and UF take the incoming record, while SL, SF, DE
// and DU keep the stored line. In the last four cases the incoming date 20190709 would lose
// against the stored 20190710, and as text it also sorts before "99999999", yet it wins because
// that text is no date.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ReplacementRules,
    // For each kind: an older, the same and a newer creation date.
    ::testing::Values(
        ReplacementCase{"SR", "20190709", false}, ReplacementCase{"SR", "20190710", true},
        ReplacementCase{"SR", "20190711", true}, ReplacementCase{"SU", "20190709", false},
        ReplacementCase{"SU", "20190710", true}, ReplacementCase{"SU", "20190711", true},
        ReplacementCase{"UL", "20190709", false}, ReplacementCase{"UL", "20190710", true},
        ReplacementCase{"UL", "20190711", true}, ReplacementCase{"UF", "20190709", false},
        ReplacementCase{"UF", "20190710", true}, ReplacementCase{"UF", "20190711", true},
        ReplacementCase{"SL", "20190709", false}, ReplacementCase{"SL", "20190710", false},
        ReplacementCase{"SL", "20190711", true}, ReplacementCase{"SF", "20190709", false},
        ReplacementCase{"SF", "20190710", false}, ReplacementCase{"SF", "20190711", true},
        ReplacementCase{"DE", "20190709", false}, ReplacementCase{"DE", "20190710", false},
        ReplacementCase{"DE", "20190711", true}, ReplacementCase{"DU", "20190709", false},
        ReplacementCase{"DU", "20190710", false}, ReplacementCase{"DU", "20190711", true},
        // A stored date that is no date, sorting after the record's.
        ReplacementCase{"SU", "20190709", true, "99999999"},
        ReplacementCase{"SL", "20190709", true, "99999999"},
        ReplacementCase{"SR", "20190709", true, "99999999"},
        ReplacementCase{"DE", "20190709", true, "99999999"}),
    [](const auto& info) {
      // Test names must be unique within the suite. The cases without a stored date also use
      // 20190709, so they are named first; otherwise SU would get the name "_older" twice.
      std::string date = info.param.incoming;
      if (info.param.storedDateInFile != nullptr) {
        return std::string(info.param.kind) + "_storedNoDate";
      }
      return std::string(info.param.kind) + (date == "20190709"   ? "_older"
                                             : date == "20190710" ? "_same"
                                                                  : "_newer");
    });

}  // namespace
}  // namespace kv
