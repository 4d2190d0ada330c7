/*
 * Drives FolderJvLink through whole imports on real temporary folders. Write puts files in the
 * source, Open selects some by data spec and start time and starts copying the missing ones to the
 * cache, WaitForDownload polls until the copies are there, and ReadAll collects what JVRead
 * serves, which Trace shortens to result codes and file ends. An Open made through the fixture
 * overwrites readCount, downloadCount and lastTimestamp, so these are checked before the next one.
 * After a successful open, JVClose or JVCancel must come before another JVOpen; an open that
 * returned kNoData needs neither.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "jvlink/FolderJvLink.h"
#include "jvlink/JvLinkFixture.h"

namespace kv {
namespace {

using Strings = std::vector<std::string>;

// Exclusive lower bound for the names' times: a file stamped exactly 09:00:00 is not delivered,
// one stamped 10:00:00 is.
constexpr const char* kFrom = "20190719090000";

// A cache on the source's file system holds the delivered files as hard links: nothing is copied.
TEST_F(JvLinkTest, ACacheOnTheSourceFileSystemTakesHardLinks) {
  const std::string name = Name("RA", "20190719100000");
  const fs::path delivered = Write(name, {Record("RA", 1272, "1")});
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(1), 1);
  // Inode numbers identify a file only within one file system; source and cache both lie under the
  // fixture's one temporary folder, so equal numbers mean one file under two names.
  struct stat source {};
  struct stat cached {};
  ASSERT_EQ(::stat(delivered.c_str(), &source), 0);
  ASSERT_EQ(::stat((JvCacheFolder(dataDir) / name).c_str(), &cached), 0);
  EXPECT_EQ(cached.st_ino, source.st_ino);
  EXPECT_EQ(CacheNames(), (Strings{name}));  // no temporary name left behind
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + name, "0"}));
}

TEST_F(JvLinkTest, SelectsFilesBySpecAndTimeOldestFirst) {
  const std::string se = Name("SE", "20190719100000");
  const std::string ra = Name("RA", "20190719110000");
  const std::string hr = Name("HR", "20190719110000");  // same time as ra: name order
  const std::string ks = Name("KS", "20190719120000");
  Write(ra, {Record("RA", 1272, "1")});
  Write(ks, {Record("KS", 4173, "1")});
  Write(se, {Record("SE", 555, "1")});
  Write(hr, {Record("HR", 719, "1")});
  Write(Name("RA", kFrom), {Record("RA", 1272, "1")});             // not after the start time
  Write(Name("RA", "20190718230000"), {Record("RA", 1272, "1")});  // older
  Write(Name("ZZ", "20190719130000"), {Record("ZZ", 20, "1")});    // no data spec ID
  Write("RA_without_time.jvd", {Record("RA", 1272, "1")});
  Write("RA20190719130000.txt", {Record("RA", 1272, "1")});

  // Three files remain: SE at 10:00, then HR and RA at 11:00. KS belongs to DIFF, so its 12:00
  // must not raise lastTimestamp, or an import continuing from there could miss RACE files stamped
  // in between.
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 3);
  EXPECT_EQ(downloadCount, 3);
  EXPECT_EQ(lastTimestamp, "20190719110000");
  ASSERT_EQ(WaitForDownload(3), 3);
  EXPECT_EQ(Trace(ReadAll()),
            (Strings{"555", "end " + se, "719", "end " + hr, "1272", "end " + ra, "0"}));
  link->JVClose();

  // A spec may join several four-letter IDs. Naming DIFF first does not put KS first: the delivery
  // is still ordered by time across both IDs.
  ASSERT_EQ(Open("DIFFRACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 4);
  EXPECT_EQ(lastTimestamp, "20190719120000");
  // The RACE files were cached by the first open, so the number still to copy is taken from
  // downloadCount and not written out as 4.
  ASSERT_EQ(WaitForDownload(downloadCount), downloadCount);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"555", "end " + se, "719", "end " + hr, "1272", "end " + ra,
                                       "4173", "end " + ks, "0"}));
  link->JVClose();

  // Starting at 11:00 under DIFF leaves just KS at 12:00; HR and RA, stamped exactly 11:00, would
  // be excluded by time as well as by type.
  ASSERT_EQ(Open("DIFF", "20190719110000", 3), jv::kOk);
  EXPECT_EQ(readCount, 1);
  link->JVClose();

  // Both IDs are valid but match no file here, which is kNoData and not an argument error. Nothing
  // is left open by it, so the next Open follows without JVClose.
  EXPECT_EQ(Open("TOKUBLOD", kFrom), jv::kNoData);
  EXPECT_EQ(lastTimestamp, kFrom);  // the caller keeps its start time
  EXPECT_EQ(readCount, 0);
  EXPECT_EQ(Open("RACE", "20190719120000"), jv::kNoData);
}

// The time in a file's name becomes the start time of the next import: a name whose 14 digits
// are no date and time is passed over and named, never chosen as the newest.
TEST_F(JvLinkTest, FilesWithoutAValidTimeInTheirNameAreSkippedAndNamed) {
  const std::string good = Name("RA", "20190719100000");
  Write(good, {Record("RA", 1272, "1")});
  // Each fails on its last 14 digits: all nines, hour 24, 30 February, and no digits whatever. The
  // valid delivery date in front of some of them does not rescue the name.
  const Strings bad = {"RAVM20190720_99999999999999.jvd", "RAVM2019072020190719240000.jvd",
                       "RAVM2019072020190230100000.jvd", "RA_without_time.jvd"};
  for (const std::string& name : bad) Write(name, {Record("RA", 1272, "1")});
  Write("KSVM99999999999999.jvd",
        {Record("KS", 4173, "1")});  // a jockey file: not delivered under RACE

  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 1);
  EXPECT_EQ(lastTimestamp, "20190719100000");
  Strings sorted = bad;
  std::sort(sorted.begin(), sorted.end());
  // Skipped names come back in name order, whatever order the folder lists them in, and without
  // the KS file, whose type was not asked for.
  EXPECT_EQ(link->SkippedFiles(), sorted);
  ASSERT_EQ(WaitForDownload(1), 1);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + good, "0"}));
  link->JVClose();

  // With nothing else to read they are still named, and the start time stays.
  ASSERT_EQ(Open("RACE", "20190719100000"), jv::kNoData);
  EXPECT_EQ(lastTimestamp, "20190719100000");
  EXPECT_EQ(link->SkippedFiles(), sorted);
  // The list belongs to the latest open: under DIFF the four RA names give way to the KS one.
  ASSERT_EQ(Open("DIFF", kFrom), jv::kNoData);
  EXPECT_EQ(link->SkippedFiles(), Strings{"KSVM99999999999999.jvd"});
}

// The cache's temporary copy must not need a longer name than the delivered file has.
TEST_F(JvLinkTest, FilesWithTheLongestNamesDownloadAndRead) {
  // 2 letters, 235 fillers, 14 digits and the 4 characters of ".jvd" make 255, the usual limit for
  // one file name on Linux. A temporary name built by adding a suffix would be refused by the file
  // system.
  const std::string name = "RA" + std::string(255 - 2 - 14 - 4, 'x') + "20190719100000.jvd";
  ASSERT_EQ(name.size(), 255u);
  Write(name, {Record("RA", 1272, "1")});
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(1), 1);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + name, "0"}));
  EXPECT_EQ(CacheNames(), Strings{name});
}

// readCount counts the selected files, cached or not, while downloadCount counts just those this
// open has to copy.
TEST_F(JvLinkTest, DownloadsOnlyWhatTheCacheLacks) {
  const std::string first = Name("RA", "20190719100000");
  const std::string second = Name("SE", "20190719110000");
  Write(first, {Record("RA", 1272, "1")});
  Write(second, {Record("SE", 555, "1")});
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(downloadCount, 2);
  ASSERT_EQ(WaitForDownload(2), 2);
  EXPECT_EQ(CacheNames(), (Strings{first, second}));
  link->JVClose();

  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 2);
  EXPECT_EQ(downloadCount, 0);
  // JVStatus counts copies made since this open, not files in the cache, so a fully cached
  // delivery stays at 0 and can be read at once.
  EXPECT_EQ(link->JVStatus(), 0);
  link->JVClose();

  // A redelivered file (other content) and a new one must be fetched again.
  Write(second, {Record("SE", 555, "1"), Record("SE", 555, "2")});
  const std::string third = Name("O1", "20190719120000");
  Write(third, {Record("O1", 962, "1")});
  // The second file grew from 555 to 1110 bytes, so its cached copy is stale although the name is
  // unchanged; with the new O1 file that makes two to fetch out of three.
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 3);
  EXPECT_EQ(downloadCount, 2);
  ASSERT_EQ(WaitForDownload(2), 2);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + first, "555", "555", "end " + second, "962",
                                       "end " + third, "0"}));
}

TEST_F(JvLinkTest, ServesRecordsWithTheirLengthsAndBytes) {
  const std::string ra1 = Record("RA", 1272, "1");
  const std::string ra2 = Record("RA", 1272, "2");
  const std::string wf = Record("WF", 40, "1");  // no fixed length: up to its CR LF
  const std::string rc = Record("RC", 501, "1");
  Write(Name("RA", "20190719100000"), {ra1, ra2});
  Write(Name("WF", "20190719110000"), {wf, wf});
  Write(Name("RC", "20190719120000"), {rc});
  // RC is a DIFF type while RA and WF are RACE types, so both IDs are needed to get all three
  // files.
  ASSERT_EQ(Open("RACEDIFF", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(3), 3);
  const std::vector<Read> reads = ReadAll();
  const std::string raName = Name("RA", "20190719100000");
  const std::string wfName = Name("WF", "20190719110000");
  const std::string rcName = Name("RC", "20190719120000");
  // A file's end is a read of its own: -1 with the file's name and an empty record. Only after the
  // last file's -1 comes 0, with no name.
  EXPECT_EQ(reads, (std::vector<Read>{{1272, raName, ra1},
                                      {1272, raName, ra2},
                                      {-1, raName, ""},
                                      {40, wfName, wf},
                                      {40, wfName, wf},
                                      {-1, wfName, ""},
                                      {501, rcName, rc},
                                      {-1, rcName, ""},
                                      {0, "", ""}}));
  std::string record, fileName;
  // The end of the delivery is repeatable until JVClose; after that the same call reports
  // kNotOpened.
  EXPECT_EQ(link->JVRead(record, fileName), jv::kAllRead);
  EXPECT_EQ(link->JVClose(), jv::kOk);
  EXPECT_EQ(link->JVRead(record, fileName), jv::kNotOpened);
  EXPECT_EQ(link->JVStatus(), jv::kNotOpened);
}

// `content` is the raw file, whose first two bytes also choose the type in its name; `trace` lists
// the leading results expected from reading it.
struct DamageCase {
  const char* name;
  std::string content;
  Strings trace;
};

TEST_F(JvLinkTest, DamagedFilesGiveErrorsBelowMinusOne) {
  const std::string ra = Record("RA", 1272, "1");
  std::string raWithoutEnd = ra;
  // Overwrites the CR LF that fills the last two of the 1272 bytes, keeping the length right so
  // that only the terminator is wrong.
  raWithoutEnd.replace(1270, 2, "  ");
  // Fixed types are measured by length, not by searching for CR LF: the third case ends in CR LF
  // but has 1102 of 1272 bytes, so it is damaged. In the second case the intact record after the
  // bad one is never served, because reading does not resume past damage.
  const std::vector<DamageCase> cases = {
      {"trailing partial record", ra + ra.substr(0, 600), {"1272", "-403", "-403"}},
      {"record not ending in CR LF", raWithoutEnd + ra, {"-403", "-403"}},
      {"record of a fixed type cut short", ra.substr(0, 1100) + "\r\n", {"-403"}},
      {"unterminated record without a fixed length", "WF123456", {"-403"}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = Name(c.content.substr(0, 2), "20190719100000");
    Write(name, {c.content});
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    ASSERT_EQ(WaitForDownload(downloadCount), downloadCount);
    // ReadAll stops at the first error, so the extra JVRead below is what shows that the error
    // repeats.
    std::vector<Read> reads = ReadAll();
    std::string record, fileName;
    reads.push_back({link->JVRead(record, fileName), fileName, record});  // the error stays
    // Cuts the reads to the length of the expected trace: the last two cases list one -403, though
    // the extra read adds another.
    reads.erase(reads.begin() + static_cast<std::ptrdiff_t>(c.trace.size()), reads.end());
    EXPECT_EQ(Trace(reads), c.trace);
    EXPECT_EQ(reads.back().fileName, name);
    EXPECT_EQ(link->JVClose(), jv::kOk);
    // The next case may use another type and so another name; a file left here would then be
    // delivered along with it.
    fs::remove(source / name);
  }
}

// The import reads whole files: each must be exactly the records JVRead serves, and a damaged one
// the error (and its detail) that JVRead gives on reaching the damage.
TEST_F(JvLinkTest, WholeFileReadsServeWhatRecordReadsServe) {
  const std::string ra = Record("RA", 1272, "1");
  const std::string se = Record("SE", 555, "2");
  const std::string wf = Record("WF", 40, "1");
  std::string raWithoutEnd = ra;
  raWithoutEnd.replace(1270, 2, "  ");
  // Two sound deliveries and three damaged ones, each damaged after at least one good record, so
  // that the record reads succeed before they fail.
  const std::vector<Strings> deliveries = {
      {ra, Record("RA", 1272, "2")}, {ra, wf, se, se, ra},  // types changing inside a file
      {ra, ra.substr(0, 600)},       {ra, se, raWithoutEnd, ra}, {wf, "WF123456"},
  };
  ASSERT_TRUE(link->ServesWholeFiles());
  for (const Strings& records : deliveries) {
    const std::string name = Name("RA", "20190719100000");
    Write(name, records);
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    ASSERT_EQ(WaitForDownload(downloadCount), downloadCount);
    std::string byRecords;
    std::vector<Read> reads = ReadAll();
    // End-of-file reads carry an empty record and add nothing. For a damaged file the sum goes
    // unused, since no bytes are expected from the whole-file read.
    for (const Read& read : reads) byRecords += read.record;
    const int last = reads.back().result;
    // Copied before the link is closed and reopened, to be compared with the detail the whole-file
    // read leaves.
    const std::string detail = link->ReadErrorDetail();
    link->JVClose();

    // Reopening starts the delivery from its beginning, and the file is already cached, so there
    // is no download to wait for.
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    std::string_view whole;
    std::string fileName;
    const int result = link->JVReadFile(whole, fileName);
    EXPECT_EQ(fileName, name);
    if (last == jv::kAllRead) {
      // The result is the file's size in bytes; the mixed delivery gives 1272 + 40 + 555 + 555 +
      // 1272 = 3694.
      EXPECT_EQ(result, static_cast<int>(byRecords.size()));
      EXPECT_EQ(whole, byRecords);
      EXPECT_EQ(link->JVReadFile(whole, fileName), jv::kEndOfFile);
      EXPECT_EQ(fileName, name);
      EXPECT_EQ(link->JVReadFile(whole, fileName), jv::kAllRead);
    } else {
      // Damage anywhere fails the whole file at once: for a record followed by 600 stray bytes,
      // JVRead serves 1272 and then fails, while JVReadFile serves nothing.
      EXPECT_EQ(result, last);
      EXPECT_EQ(link->ReadErrorDetail(), detail);
      EXPECT_EQ(link->JVReadFile(whole, fileName), last);  // the error stays
    }
    // Holds for both branches: a result without content also clears the view from the earlier
    // call.
    EXPECT_TRUE(whole.empty());
    link->JVClose();
    fs::remove(source / name);
  }
}

// The folder's own names ("SE7_<date>_<time>.jvd") tell the record type without opening the
// file; other names are answered by the first two bytes, and a file of fewer delivers nothing.
TEST_F(JvLinkTest, TheFolderNamesTellTheTypeOtherNamesTheirContent) {
  const std::string namedKs = "KS1_20190720_20190719100000.jvd";
  Write(namedKs, {Record("RA", 1272, "1")});                           // the name is believed
  Write("KSVM2019072020190719110000.jvd", {Record("RA", 1272, "1")});  // RA content
  Write("RA7_20190720_20190719120000.jvd", {"R"});
  Write("RAVM2019072020190719130000.jvd", {Record("RA", 1272, "1")});
  // Only the KS1_ file counts, on its name alone. The KSVM name is not of the trusted form, so its
  // RA content keeps it out of DIFF.
  ASSERT_EQ(Open("DIFF", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 1);
  EXPECT_EQ(lastTimestamp, "20190719100000");
  link->JVClose();
  // The KSVM file at 11:00 and the RAVM file at 13:00 are both RA by content. The one-byte RA7_
  // file is not counted despite its name.
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 2);
  EXPECT_EQ(lastTimestamp, "20190719130000");
}

TEST_F(JvLinkTest, VanishedOrEmptiedCacheFilesAreErrors) {
  const std::string first = Name("RA", "20190719100000");
  const std::string second = Name("SE", "20190719110000");
  Write(first, {Record("RA", 1272, "1")});
  Write(second, {Record("SE", 555, "1")});
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(2), 2);
  link->JVClose();

  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(downloadCount, 0);
  // Removed after JVOpen found the cache complete, so the loss can only show when reading gets
  // there; the first file is still served in full.
  fs::remove(JvCacheFolder(dataDir) / second);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + first, "-503"}));
  link->JVClose();

  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);  // fetches `second` again
  ASSERT_EQ(WaitForDownload(1), 1);
  // Emptied after the open too. The error comes on the first file and ends the reading, so the
  // intact second file is not reached.
  WriteFileAtomically(JvCacheFolder(dataDir) / first, "");
  EXPECT_EQ(Trace(ReadAll()), (Strings{"-402"}));
}

TEST_F(JvLinkTest, SourceFileVanishingDuringTheDownloadStopsIt) {
  const std::string first = Name("RA", "20190719100000");
  const std::string second = Name("SE", "20190719110000");
  Write(first, {Record("RA", 1272, "1")});
  Write(second, {Record("SE", 555, "1")});
  MakeGatedLink(1);
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  // Reaching the gate before index 1 means the first copy is finished; removing the source file
  // earlier would leave the outcome to timing.
  ASSERT_TRUE(gate->WaitUntilReached());
  fs::remove(source / second);
  gate->Release();
  // A failed download shows as a negative status, which ends the polling. What was copied before
  // stays readable, and reading fails only at the missing file.
  EXPECT_EQ(WaitForDownload(2), jv::kFileNotFound);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + first, "-503"}));
  EXPECT_EQ(CacheNames(), (Strings{first}));
}

TEST_F(JvLinkTest, ReadingWaitsForTheDownloadAndStatusCountsCopies) {
  const std::string first = Name("RA", "20190719100000");
  Write(first, {Record("RA", 1272, "1")});
  Write(Name("SE", "20190719110000"), {Record("SE", 555, "1")});
  MakeGatedLink(0);
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_TRUE(gate->WaitUntilReached());
  EXPECT_EQ(link->JVStatus(), 0);
  std::string record, fileName;
  // kDownloading is temporary and names the awaited file; once the copy is there, the same call
  // serves its first record.
  EXPECT_EQ(link->JVRead(record, fileName), jv::kDownloading);
  EXPECT_EQ(fileName, first);
  gate->Release();
  EXPECT_EQ(WaitForDownload(2), 2);
  EXPECT_EQ(link->JVRead(record, fileName), 1272);
}

TEST_F(JvLinkTest, CancelStopsTheDownloadAndEndsTheDelivery) {
  const std::vector<std::string> names = {
      Name("RA", "20190719100000"), Name("SE", "20190719110000"), Name("HR", "20190719120000")};
  Write(names[0], {Record("RA", 1272, "1")});
  Write(names[1], {Record("SE", 555, "1")});
  Write(names[2], {Record("HR", 719, "1")});
  MakeGatedLink(1);
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(downloadCount, 3);
  ASSERT_TRUE(gate->WaitUntilReached());
  EXPECT_EQ(link->JVStatus(), 1);
  // The gate is never released here: its wait also ends on the cancelled flag, so cancelling gets
  // a held download moving. The cache is checked immediately, so the copying must have stopped
  // when JVCancel returns.
  link->JVCancel();
  EXPECT_EQ(CacheNames(), (Strings{names[0]}));  // no half-copied or later file
  EXPECT_EQ(link->JVStatus(), jv::kNotOpened);
  std::string record, fileName;
  EXPECT_EQ(link->JVRead(record, fileName), jv::kNotOpened);

  // A new import needs no JVClose after a cancel and fetches what is still missing.
  MakeLink();
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 3);
  EXPECT_EQ(downloadCount, 2);
  // Cancels at once, with two copies possibly under way. A second cancel and a close after it must
  // both be harmless.
  link->JVCancel();
  link->JVCancel();
  EXPECT_EQ(link->JVClose(), jv::kOk);
}

TEST_F(JvLinkTest, ASecondOpenWithoutCloseIsRefusedAndLeavesTheFirst) {
  const std::string first = Name("RA", "20190719100000");
  Write(first, {Record("RA", 1272, "1")});
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(1), 1);
  // The refused open still writes its outputs: counts of 0 and an empty time in place of the "?"
  // that Open puts there beforehand.
  EXPECT_EQ(Open("RACE", kFrom), jv::kStillOpen);
  EXPECT_EQ(readCount, 0);
  EXPECT_EQ(downloadCount, 0);
  EXPECT_EQ(lastTimestamp, "");
  EXPECT_EQ(link->JVRTOpen("0B12", "20190720"), jv::kStillOpen);
  EXPECT_EQ(Trace(ReadAll()), (Strings{"1272", "end " + first, "0"}));
  EXPECT_EQ(link->JVClose(), jv::kOk);
  EXPECT_EQ(Open("RACE", kFrom), jv::kOk);
  EXPECT_EQ(readCount, 1);
}

TEST_F(JvLinkTest, RefusesBadArgumentsAndAMissingSource) {
  Write(Name("RA", "20190719100000"), {Record("RA", 1272, "1")});
  // Too short, wrong case, and a valid ID followed by an unknown one: each four-letter part has to
  // be known.
  for (const char* spec : {"", "RAC", "race", "RACEXXXX"}) EXPECT_EQ(Open(spec, kFrom), -111);
  // Empty, 13 digits, 31 February and hour 25. Unlike kNoData, which keeps the caller's start
  // time, a refused argument clears it.
  for (const char* time : {"", "2019071909000", "20190231090000", "20190719250000"}) {
    EXPECT_EQ(Open("RACE", time), -112) << time;
    EXPECT_EQ(lastTimestamp, "");
  }
  for (int option : {0, 5, -1}) EXPECT_EQ(Open("RACE", kFrom, option), -116) << option;

  settings.Write(kJvLinkSourceSetting, (temp.path() / "missing").string());
  ASSERT_EQ(link->JVInit(kSoftwareId), jv::kOk);
  EXPECT_EQ(Open("RACE", kFrom), jv::kNoSourceFolder);
  // A source folder that was never set gives the same result as one that does not exist.
  MemorySettingsStore empty;
  FolderJvLink unset(empty, JvCacheFolder(dataDir));
  ASSERT_EQ(unset.JVInit(kSoftwareId), jv::kOk);
  EXPECT_EQ(unset.JVOpen("RACE", kFrom, 1, readCount, downloadCount, lastTimestamp),
            jv::kNoSourceFolder);
  EXPECT_FALSE(fs::exists(JvCacheFolder(dataDir)));  // nothing opened, nothing created
}

TEST_F(JvLinkTest, EverythingButCloseNeedsJvInit) {
  // A separate link is needed because the fixture's own has already been through JVInit.
  FolderJvLink fresh(settings, JvCacheFolder(dataDir));
  std::string record, fileName;
  EXPECT_EQ(fresh.JVOpen("RACE", kFrom, 1, readCount, downloadCount, lastTimestamp), -201);
  EXPECT_EQ(fresh.JVStatus(), -201);
  EXPECT_EQ(fresh.JVRead(record, fileName), -201);
  EXPECT_EQ(fresh.JVFiledelete("x.jvd"), -201);
  EXPECT_EQ(fresh.JVRTOpen("0B12", "20190720"), -201);
  EXPECT_EQ(fresh.JVMVCheck("2019072005010812"), -201);
  EXPECT_EQ(fresh.JVMVPlay("2019072005010812"), -201);
  fresh.JVCancel();
  EXPECT_EQ(fresh.JVClose(), 0);

  EXPECT_EQ(fresh.JVInit(""), jv::kNoSoftwareId);
  EXPECT_EQ(fresh.JVInit(std::string(65, '1')), jv::kSoftwareIdTooLong);
  EXPECT_EQ(fresh.JVInit(" 1234/KELV"), jv::kBadSoftwareId);
  // Failed JVInit calls leave the link uninitialised. 64 characters is the longest ID accepted,
  // and after it the status changes from -201 to kNotOpened.
  EXPECT_EQ(fresh.JVStatus(), -201);
  EXPECT_EQ(fresh.JVInit(std::string(64, '1')), jv::kOk);
  EXPECT_EQ(fresh.JVStatus(), jv::kNotOpened);
}

}  // namespace
}  // namespace kv
