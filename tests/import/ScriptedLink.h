/*
 * Test doubles for the two sides of an import: a JV-Link that plays back prepared files and status
 * answers, and a view that keeps what it is told to show. A test fills the link's public fields,
 * runs the import against both objects and then examines the recorded calls and view fields. A
 * successful JVOpen puts the script back to its start, JVRead walks the files record by record,
 * and both JVCancel and JVClose end the session.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "import/ImportController.h"
#include "jvlink/JvLink.h"

namespace kv::importtest {

// One delivered file of a scripted delivery; `errorAt` >= 0 makes the read of that record fail
// with `error` (and every read after it, as JV-Link does until JVClose).
struct ScriptedFile {
  std::string name;
  std::vector<std::string> records;
  // Counted from 0: with `errorAt` 2, records 0 and 1 are delivered and the third read fails. A
  // value equal to the number of records fails in place of the end-of-file answer.
  int errorAt = -1;
  int error = 0;
};

// A JV-Link that answers from a script and writes down the calls an import makes (JVRead is only
// counted).
class ScriptedLink final : public JvLink {
 public:
  int openResult = jv::kOk;
  std::vector<ScriptedFile> files;
  int downloadCount = 0;
  std::string timestamp = "20190721180000";
  // Must hold at least one entry, since JVStatus indexes up to size() - 1. With {0, 2, 4} the
  // fourth call and those after it answer 4.
  std::vector<int> statuses{0};  // JVStatus answers in turn; the last one repeats

  std::vector<std::string> calls;
  int reads = 0;

  int JVInit(const std::string&) override { return jv::kOk; }
  int JVSetUIProperties() override {
    return RunSettingsDialog() ? jv::kOk : jv::kSettingsNotChanged;
  }
  int JVOpen(const std::string& spec, const std::string& from, int option, int& readCount,
             int& downloads, std::string& last) override {
    calls.push_back("JVOpen " + spec + " " + from + " " + std::to_string(option));
    // The outputs are reset before any check, so a refused open leaves zero counts rather than
    // values from an earlier one.
    readCount = downloads = 0;
    last.clear();
    // Comes before `openResult`, so a second open during a session is refused whatever the script
    // says, and the running session keeps its place.
    if (m_open) return jv::kStillOpen;
    // With no data the requested start time comes back as `last`; the other failures leave it
    // empty.
    if (openResult == jv::kNoData) last = from;
    if (openResult != jv::kOk) return openResult;
    readCount = static_cast<int>(files.size());
    downloads = downloadCount;
    last = timestamp;
    m_open = true;
    // Opening again after a close replays the same files from the first record.
    m_file = m_record = 0;
    m_status = 0;
    return jv::kOk;
  }
  int JVStatus() override {
    calls.push_back("JVStatus");
    if (!m_open) return jv::kNotOpened;
    const int status = statuses[std::min(m_status, statuses.size() - 1)];
    ++m_status;
    return status;
  }
  int JVRead(std::string& record, std::string& fileName) override {
    ++reads;
    record.clear();
    fileName.clear();
    if (!m_open) return jv::kNotOpened;
    if (m_file >= files.size()) return jv::kAllRead;
    const ScriptedFile& file = files[m_file];
    fileName = file.name;
    // Tested before the end of the file and without moving the cursor, so repeated reads get the
    // same error and later files are not reached.
    if (file.errorAt >= 0 && m_record >= static_cast<size_t>(file.errorAt)) return file.error;
    if (m_record == file.records.size()) {
      // The end of a file is answered once, with its name still in `fileName`. The next read
      // starts the following file, or answers kAllRead with an empty name after the last one.
      ++m_file;
      m_record = 0;
      return jv::kEndOfFile;
    }
    record = file.records[m_record++];
    return static_cast<int>(record.size());
  }
  void JVCancel() override {
    calls.push_back("JVCancel");
    m_open = false;
  }
  int JVClose() override {
    calls.push_back("JVClose");
    m_open = false;
    return jv::kOk;
  }
  int JVFiledelete(const std::string&) override { return jv::kNoData; }
  int JVRTOpen(const std::string&, const std::string&) override { return jv::kNoData; }
  int JVMVCheck(const std::string&) override { return 0; }
  int JVMVPlay(const std::string&) override { return jv::kNoData; }

  bool Open() const { return m_open; }

 private:
  bool m_open = false;
  size_t m_file = 0;
  size_t m_record = 0;
  size_t m_status = 0;
};

// Writes down what the import shows.
class RecordingView final : public ImportView {
 public:
  void AddLog(std::string_view message) override { log.emplace_back(message); }
  void MainLog(std::string_view line) override { mainLog.emplace_back(line); }
  void SetCaption(std::string_view caption) override { captions.emplace_back(caption); }
  // Only the latest pair is kept; {-1, -1} means that no progress was ever shown.
  void SetDownloadProgress(int maximum, int position) override { download = {maximum, position}; }
  void SetReadProgress(int maximum, int position) override { read = {maximum, position}; }
  void SetFromDate(std::string_view fromTime) override { fromDate = fromTime; }
  void SetBusy(bool on) override { busy = on; }
  void SetStatusTimer(bool running) override { timer = running; }
  void RefreshHeader() override { ++headerRefreshes; }
  void ShowError(std::string_view message) override { errors.emplace_back(message); }

  // Matches a whole log line, whereas LoggedPart accepts the text anywhere within one.
  bool Logged(std::string_view message) const {
    return std::find(log.begin(), log.end(), message) != log.end();
  }
  bool LoggedPart(std::string_view part) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(part) != line.npos; });
  }
  bool Captioned(std::string_view caption) const {
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
  }

  std::vector<std::string> log;
  std::vector<std::string> mainLog;
  std::vector<std::string> captions;
  std::vector<std::string> errors;
  std::pair<int, int> download{-1, -1};
  std::pair<int, int> read{-1, -1};
  std::string fromDate;
  bool busy = false;
  bool timer = false;
  int headerRefreshes = 0;
};

}  // namespace kv::importtest
