#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sample/SampleGenerator.h"
#include "support/TempDir.h"

namespace kv::test {

// A sample written once per test program (six weekends from 20 July 2008, a short warm-up),
// read back file by file. Fields are cut at the positions the program reads, written out here
// as numbers so that a wrong position in the generator's own tables shows up.
struct SampleFile {
  std::string name;  // file name
  std::filesystem::path path;
  std::string bytes;
};

class SampleFolder {
 public:
  explicit SampleFolder(const SampleOptions& options);
  const std::filesystem::path& Root() const { return m_dir.path(); }
  const SampleSummary& Summary() const { return m_summary; }
  // Delivered files of source/ (not real-time), in timestamp order.
  const std::vector<SampleFile>& Delivered() const { return m_delivered; }
  // Every record of the delivered files of one type and data kind (kind 0: any), in delivery order.
  std::vector<std::string> Records(const std::string& type, char kind = 0) const;

 private:
  TempDir m_dir;
  SampleSummary m_summary;
  std::vector<SampleFile> m_delivered;
};

const SampleFolder& SharedSample();

// The results of the shared sample by race key: the race record and its runner records.
struct ResultRace {
  std::string ra;
  std::vector<std::string> runners;  // in delivery order
};
const std::map<std::string, ResultRace>& SharedResults();
inline bool Started(const std::string& se) { return se[331] == '0' || se[331] >= '4'; }
inline bool IsJumpRace(const std::string& ra) { return ra.substr(705, 2) >= "51"; }
SampleOptions SharedSampleOptions(const std::filesystem::path& out);

// Bytes of a record at a 1-based position.
std::string Cut(const std::string& record, int pos, int len);
int Number(const std::string& record, int pos, int len);
// mSST time digits in tenths.
int Tenths(const std::string& digits);
// Splits `bytes` into records of `length`; fails the test on a remainder.
std::vector<std::string> SplitRecords(const std::string& bytes, size_t length);
std::string ReadAll(const std::filesystem::path& file);
// Position file records: the digit lines.
std::vector<std::string> PositionLines(const std::string& bytes);
// Race key of an RA/SE/HR/O1 record: positions 12-27.
inline std::string RaceKeyOf(const std::string& record) { return Cut(record, 12, 16); }

}  // namespace kv::test
