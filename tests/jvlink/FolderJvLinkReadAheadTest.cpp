#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "jvlink/FolderJvLink.h"
#include "jvlink/JvLinkFixture.h"

// The stored files of a delivery are read ahead on a thread of the link's own; whatever the
// reading ahead meets, the reader must hear what it heard when every file was read in its turn.

namespace kv {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kFrom = "20190719090000";

class ReadAheadTest : public JvLinkTest {
 protected:
  // Writes `count` files (more than are read ahead at once) of changing types and sizes, each
  // with its own mark; `damage(i, records)` may change the records of file i.
  Strings WriteFiles(
      int count, const std::function<void(int, Strings&)>& damage = [](int, Strings&) {}) {
    Strings names;
    for (int i = 0; i < count; ++i) {
      const bool race = i % 3 == 0;
      const std::string type = race ? "RA" : "SE";
      const std::string mark = std::to_string(i % 10);
      Strings records(static_cast<size_t>(1 + i % 4), Record(type, race ? 1272 : 555, mark));
      damage(i, records);
      char time[15];
      std::snprintf(time, sizeof time, "2019071910%02d00", i);
      names.push_back(Name(type, time));
      Write(names.back(), records);
    }
    return names;
  }

  // Reads with JVReadFile until 0, an error (twice, as it stays) or `limit` reads; the served
  // content stands in the record's place, as JVRead's records of the file put together.
  std::vector<Read> ReadAllWhole(size_t limit = 200) {
    std::vector<Read> reads;
    for (int waits = 0; reads.size() < limit && waits < 10000;) {
      std::string_view content;
      Read read;
      read.result = link->JVReadFile(content, read.fileName);
      read.record = std::string(content);
      if (read.result == jv::kDownloading) {
        ++waits;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      reads.push_back(read);
      if (read.result < jv::kEndOfFile) {
        read.result = link->JVReadFile(content, read.fileName);
        read.record = std::string(content);
        reads.push_back(read);
      }
      if (read.result == jv::kAllRead || read.result < jv::kEndOfFile) break;
    }
    return reads;
  }

  // JVRead's reads gathered as ReadAllWhole gives them: one read per file's records.
  std::vector<Read> ReadAllGathered() {
    std::vector<Read> gathered;
    std::string file;
    for (const Read& read : ReadAll(1000)) {
      if (read.result > 0) {
        file += read.record;
        continue;
      }
      if (read.result == jv::kEndOfFile) {
        gathered.push_back({static_cast<int>(file.size()), read.fileName, file});
        file.clear();
      }
      gathered.push_back(read);
      if (read.result < jv::kEndOfFile) {
        Read again;
        again.result = link->JVRead(again.record, again.fileName);
        gathered.push_back(again);
      }
    }
    return gathered;
  }

  // Reads the delivery once by records and once by whole files and compares both, with the
  // error detail of a failed read. `damageCache` runs after each download.
  void ExpectBothReadsAlike(const std::function<void()>& damageCache = [] {}) {
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    ASSERT_EQ(WaitForDownload(downloadCount), downloadCount);
    damageCache();
    const std::vector<Read> byRecords = ReadAllGathered();
    const std::string detail = link->ReadErrorDetail();
    link->JVClose();
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    ASSERT_EQ(WaitForDownload(downloadCount), downloadCount);
    damageCache();
    EXPECT_EQ(ReadAllWhole(), byRecords);
    EXPECT_EQ(link->ReadErrorDetail(), detail);
    link->JVClose();
  }
};

TEST_F(ReadAheadTest, WholeFilesReadAheadServeWhatRecordReadsServe) {
  const Strings names = WriteFiles(23);
  ExpectBothReadsAlike();
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  const std::vector<Read> reads = ReadAllWhole();
  ASSERT_EQ(reads.size(), 2 * names.size() + 1);
  EXPECT_EQ(reads[2 * 17 + 1], (Read{jv::kEndOfFile, names[17], ""}));
  EXPECT_EQ(reads.back(), (Read{jv::kAllRead, "", ""}));
}

struct FaultCase {
  const char* name;
  std::function<void(int, Strings&)> damageSource;
  int cacheFile;  // -1, or the file whose cache copy `damageCache` changes
  std::function<void(const fs::path&)> damageCache;
  int faultyFile;
  int error;
};

TEST_F(ReadAheadTest, AFaultyFileAheadIsHeardOnlyInItsTurn) {
  const std::vector<FaultCase> cases = {
      {"cut short",
       [](int i, Strings& records) {
         if (i == 13) records.back() = records.back().substr(0, 300);
       },
       -1,
       {},
       13,
       jv::kCorruptFile},
      {"a record not ending in CR LF",
       [](int i, Strings& records) {
         if (i == 11) records.front().replace(553, 2, "  ");
       },
       -1,
       {},
       11,
       jv::kCorruptFile},
      {"emptied in the cache", [](int, Strings&) {}, 9,
       [](const fs::path& file) { WriteFileAtomically(file, ""); }, 9, jv::kEmptyFile},
      {"gone from the cache", [](int, Strings&) {}, 15,
       [](const fs::path& file) { fs::remove(file); }, 15, jv::kFileNotFound},
      // Not waited for (no writer comes): refused as a file that cannot be read.
      {"a FIFO in its place in the cache", [](int, Strings&) {}, 7,
       [](const fs::path& file) {
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
       },
       7, jv::kIoFailure},
  };
  ::alarm(60);  // a wait at a FIFO's open would never end
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(source);
    fs::remove_all(JvCacheFolder(dataDir));
    fs::create_directories(source);
    const Strings names = WriteFiles(20, c.damageSource);
    ExpectBothReadsAlike([&] {
      if (c.cacheFile >= 0) c.damageCache(JvCacheFolder(dataDir) / names[c.cacheFile]);
    });
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    ASSERT_EQ(WaitForDownload(downloadCount), downloadCount);
    if (c.cacheFile >= 0) c.damageCache(JvCacheFolder(dataDir) / names[c.cacheFile]);
    const std::vector<Read> reads = ReadAllWhole();
    const auto faulty = static_cast<size_t>(c.faultyFile);
    ASSERT_EQ(reads.size(), 2 * faulty + 2);
    EXPECT_EQ(reads[2 * faulty], (Read{c.error, names[faulty], ""}));
    EXPECT_EQ(reads[2 * faulty + 1], reads[2 * faulty]);
    link->JVClose();
  }
  ::alarm(0);
}

// Reading ahead stops at a file still being downloaded: the reader hears "still downloading"
// there, and the files after it are read ahead again once it has come.
TEST_F(ReadAheadTest, ReadingAheadWaitsForTheDownload) {
  const Strings names = WriteFiles(21);
  MakeGatedLink(12);
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(downloadCount, 21);
  ASSERT_TRUE(gate->WaitUntilReached());
  std::string_view content;
  std::string fileName;
  for (int i = 0; i < 12; ++i) {
    EXPECT_GT(link->JVReadFile(content, fileName), 0);
    EXPECT_EQ(link->JVReadFile(content, fileName), jv::kEndOfFile);
  }
  EXPECT_EQ(link->JVReadFile(content, fileName), jv::kDownloading);
  EXPECT_EQ(fileName, names[12]);
  gate->Release();
  const std::vector<Read> rest = ReadAllWhole();
  link->JVClose();

  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  std::vector<Read> all = ReadAllGathered();
  EXPECT_EQ(rest, std::vector<Read>(all.begin() + 2 * 12, all.end()));
}

// A cancel or close while files are read ahead ends the reading: the next delivery starts
// afresh, and the cache files can be deleted at once.
TEST_F(ReadAheadTest, CancelAndCloseEndTheReadingAhead) {
  const Strings names = WriteFiles(30);
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(30), 30);
  link->JVClose();
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancel" : "close");
    ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
    std::string_view content;
    std::string fileName;
    EXPECT_GT(link->JVReadFile(content, fileName), 0);
    EXPECT_EQ(link->JVReadFile(content, fileName), jv::kEndOfFile);
    EXPECT_GT(link->JVReadFile(content, fileName), 0);
    if (cancel) {
      link->JVCancel();
    } else {
      EXPECT_EQ(link->JVClose(), jv::kOk);
    }
    EXPECT_EQ(link->JVReadFile(content, fileName), jv::kNotOpened);
    EXPECT_TRUE(content.empty());
  }
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  const std::vector<Read> reads = ReadAllWhole();
  EXPECT_EQ(reads.back(), (Read{jv::kAllRead, "", ""}));
  link->JVCancel();
  for (const std::string& name : names) EXPECT_EQ(link->JVFiledelete(name), jv::kOk);
  EXPECT_EQ(CacheNames(), Strings{});
}

// A file partly read by records and then whole is checked from where the records stopped.
TEST_F(ReadAheadTest, RecordReadsThenWholeReadsOfTheSameFiles) {
  const Strings names = WriteFiles(12, [](int i, Strings& records) {
    if (i == 6) records.back().replace(1270, 2, "  ");
  });
  ASSERT_EQ(Open("RACE", kFrom), jv::kOk);
  ASSERT_EQ(WaitForDownload(12), 12);
  std::string record, fileName;
  std::string_view content;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const int first = link->JVRead(record, fileName);
    if (i == 6) {
      // Three RA records, the last one damaged: the rest after the first holds the damage.
      ASSERT_EQ(first, 1272);
      EXPECT_EQ(link->JVReadFile(content, fileName), jv::kCorruptFile);
      EXPECT_EQ(link->ReadErrorDetail().substr(0, 12), "offset 2544:");
      break;
    }
    ASSERT_GT(first, 0);
    const int rest = link->JVReadFile(content, fileName);
    if (i % 4 == 0) {
      EXPECT_EQ(rest, jv::kEndOfFile);  // a file of one record
    } else {
      EXPECT_EQ(rest, static_cast<int>(record.size()) * (i % 4));
      EXPECT_EQ(link->JVReadFile(content, fileName), jv::kEndOfFile);
    }
    EXPECT_EQ(fileName, names[static_cast<size_t>(i)]);
  }
}

}  // namespace
}  // namespace kv
