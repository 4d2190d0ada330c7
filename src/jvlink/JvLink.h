#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// Result codes of the JV-Link operations. Where JRA-VAN's component has a number for a condition,
// it is that number, so that logs read the same as with the real component.
namespace jv {
inline constexpr int kOk = 0;
// JVOpen / JVRTOpen: nothing to deliver. JVMVPlay: no replay for the key. JVFiledelete: no such
// file in the cache.
inline constexpr int kNoData = -1;
// JVRead: the current file has ended; the next read starts the next file.
inline constexpr int kEndOfFile = -1;
// JVRead: every file has been read.
inline constexpr int kAllRead = 0;
// JVMVCheck: a replay exists for the key (0 = none).
inline constexpr int kReplayExists = 1;
// JVRead: the next file is still being downloaded; poll JVStatus and read again.
inline constexpr int kDownloading = -3;
// JVSetUIProperties: the settings dialog was cancelled, or no dialog is available (no UI).
inline constexpr int kSettingsNotChanged = -100;
// JVInit: the software id is empty / longer than 64 bytes / begins with a blank.
inline constexpr int kNoSoftwareId = -101;
inline constexpr int kSoftwareIdTooLong = -102;
inline constexpr int kBadSoftwareId = -103;
// JVOpen / JVRTOpen: the data spec is not a run of known 4-letter IDs (JVOpen) or not a real-time
// spec "0Bnn" (JVRTOpen).
inline constexpr int kBadDataSpec = -111;
// JVOpen: the start time is not a valid "yyyymmddhhnnss".
inline constexpr int kBadFromTime = -112;
// JVRTOpen / JVMVCheck / JVMVPlay: the key is not a 16-digit race key (or, for JVRTOpen, an
// 8-digit date) with a valid date.
inline constexpr int kBadKey = -114;
// JVOpen: the option is not 1 (normal), 2 (this week), 3 (setup) or 4 (setup without dialog).
inline constexpr int kBadOption = -116;
// JVFiledelete: the name is empty, a path, "." / "..", or otherwise not a plain file name.
inline constexpr int kBadFileName = -118;
// Any operation but JVSetUIProperties, JVCancel and JVClose before a successful JVInit.
inline constexpr int kNotInitialised = -201;
// JVOpen / JVRTOpen while an earlier open is neither closed (JVClose) nor cancelled (JVCancel).
inline constexpr int kStillOpen = -202;
// JVStatus / JVRead without an open delivery.
inline constexpr int kNotOpened = -203;
// JVOpen / JVRTOpen / JVMVCheck / JVMVPlay: no source folder is set, or it is not a folder.
inline constexpr int kNoSourceFolder = -211;
// JVRead: a delivered file is empty.
inline constexpr int kEmptyFile = -402;
// JVRead: a delivered file is corrupt (a trailing partial record, a record not ending in CR LF).
inline constexpr int kCorruptFile = -403;
// JVOpen / JVStatus / JVRead / JVFiledelete / JVMVPlay: a disk or system failure (the cache
// cannot be created or written, a file cannot be read or deleted, the player cannot start).
inline constexpr int kIoFailure = -502;
// JVStatus / JVRead: a file vanished from the source folder or the cache.
inline constexpr int kFileNotFound = -503;
}  // namespace jv

// Size of the record buffer the callers of JVRead reserve; no record is longer.
inline constexpr size_t kJvReadBufferSize = 1100000;

// The JV-Link operations the program uses, in JV-Link's names and calling order: JVInit once at
// start; per import JVOpen, JVStatus until it equals the download count, JVRead until 0 or an
// error, JVClose; per real-time read JVRTOpen, JVRead until 0 or an error, JVClose. All calls come
// from one thread (the user-interface thread); an implementation may work on its own threads.
// Texts are ASCII except file names and settings (UTF-8); records are Shift-JIS bytes.
class JvLink {
 public:
  virtual ~JvLink() = default;

  // Makes the component ready; `softwareId` identifies the product ("…/KELV/Ver1.20").
  // 0 = ready; kNoSoftwareId, kSoftwareIdTooLong, kBadSoftwareId. Ends an open delivery.
  virtual int JVInit(const std::string& softwareId) = 0;

  // Shows the component's settings dialog through the installed settings dialog hook.
  // 0 = the user confirmed new settings; kSettingsNotChanged otherwise.
  virtual int JVSetUIProperties() = 0;

  // Opens the stored data of `dataSpec` (a run of 4-letter IDs such as "RACEDIFF") newer than
  // `fromTime` ("yyyymmddhhnnss"); option 1 normal, 2 this week, 3 / 4 setup.
  // 0 = opened: readCount = files to read, downloadCount = files still to download (0 = none),
  // lastFileTimestamp = the newest file's timestamp (the start time of the next normal import).
  // kNoData = nothing newer; lastFileTimestamp is then `fromTime` and the counts are 0.
  // Errors: kNotInitialised, kStillOpen, kBadDataSpec, kBadFromTime, kBadOption,
  // kNoSourceFolder, kIoFailure; the counts are then 0 and lastFileTimestamp empty.
  virtual int JVOpen(const std::string& dataSpec, const std::string& fromTime, int option,
                     int& readCount, int& downloadCount, std::string& lastFileTimestamp) = 0;

  // Files downloaded so far, 0 up to the download count of JVOpen (always 0 for real-time data).
  // Errors: kNotInitialised, kNotOpened, kIoFailure, kFileNotFound (the download has stopped).
  virtual int JVStatus() = 0;

  // Serves the next record: > 0 = its length, the record (Shift-JIS bytes ending in CR LF) is in
  // `record`; kEndOfFile (-1) = the current file has ended; kAllRead (0) = every file is read;
  // kDownloading = the next file is not downloaded yet. Errors below -1: kNotInitialised,
  // kNotOpened, kEmptyFile, kCorruptFile, kIoFailure, kFileNotFound; a file error repeats on
  // every later read until JVClose. `fileName` is the name of the file the result is about
  // (the file just ended for -1; empty for 0); `record` is empty unless the result is > 0.
  virtual int JVRead(std::string& record, std::string& fileName) = 0;

  // Not a JV-Link operation: whether JVReadFile serves whole files. JRA-VAN's component hands
  // out records one by one, so callers that also work with it keep their JVRead loop for it.
  virtual bool ServesWholeFiles() const { return false; }
  // Serves the rest of the current file at once, as the JVReads up to its end would: > 0 = its
  // length, `content` views all of its records (each checked as JVRead checks it), valid until
  // the read after the kEndOfFile that the next call answers for the file, or JVClose/JVCancel.
  // Other results and `fileName` as JVRead; a corrupt record anywhere in the rest fails the whole
  // rest. Only when ServesWholeFiles (kNotOpened otherwise).
  virtual int JVReadFile(std::string_view& content, std::string& fileName) {
    content = {};
    fileName.clear();
    return jv::kNotOpened;
  }

  // What the last failed JVRead found wrong, in words for the import log ("" when the component
  // says no more than the code). Not a JV-Link operation: callers that have only the code lose
  // nothing.
  virtual std::string ReadErrorDetail() const { return {}; }

  // Stops a running download and ends the open delivery: nothing more is copied, JVStatus and
  // JVRead answer kNotOpened, and a new JVOpen needs no JVClose first. Harmless when idle.
  virtual void JVCancel() = 0;

  // Ends what JVOpen or JVRTOpen opened (stopping a download). 0, also when nothing was open.
  virtual int JVClose() = 0;

  // Deletes one downloaded file from the cache. `fileName` must be a plain file name.
  // 0 = deleted; kNoData = not in the cache; kBadFileName, kNotInitialised, kIoFailure.
  virtual int JVFiledelete(const std::string& fileName) = 0;

  // Opens real-time data: `dataSpec` "0Bnn" (e.g. "0B12" flash results, "0B31" odds), `key` a
  // 16-digit race key or an 8-digit date. 0 = opened (read with JVRead); kNoData = nothing for that
  // key. Errors: kNotInitialised, kStillOpen, kBadDataSpec, kBadKey, kNoSourceFolder, kIoFailure.
  virtual int JVRTOpen(const std::string& dataSpec, const std::string& key) = 0;

  // kReplayExists (1) when a replay of the race `key` (16-digit race key) exists, 0 when not.
  // Errors: kNotInitialised, kBadKey, kNoSourceFolder.
  virtual int JVMVCheck(const std::string& key) = 0;

  // Plays the replay of race `key` with the desktop's player. 0 = the player was started;
  // kNoData = no replay; kNotInitialised, kBadKey, kNoSourceFolder, kIoFailure.
  virtual int JVMVPlay(const std::string& key) = 0;

  // The delivered files of the data spec that the last JVOpen passed over because their names
  // hold no valid time "yyyymmddhhnnss" (UTF-8 names, in name order): such a time would become the
  // start time of the next import. Not one of JV-Link's operations: JRA-VAN's component names its
  // own files, so it has none to report.
  virtual std::vector<std::string> SkippedFiles() const { return {}; }

  // The settings dialog JVSetUIProperties shows. The core cannot show windows, so the user
  // interface installs it; it returns true when the user confirmed and the settings are stored.
  using SettingsDialog = std::function<bool()>;
  void SetSettingsDialog(SettingsDialog dialog) { m_settingsDialog = std::move(dialog); }

 protected:
  // Runs the installed dialog; false when none is installed or the user cancelled.
  bool RunSettingsDialog() const { return m_settingsDialog && m_settingsDialog(); }

 private:
  SettingsDialog m_settingsDialog;
};

}  // namespace kv
