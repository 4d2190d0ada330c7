#pragma once

#include <stdexcept>
#include <string>

namespace kvbridge {

// What the bridge needs of JV-Link: the operations it calls, with JV-Link's results. The Windows
// program implements it over the JV-Link COM server; tests implement it over files.
struct OpenResult {
  int code = 0;  // 0 opened, -1 nothing after the start time, other: error
  int readCount = 0;
  int downloadCount = 0;
  std::string lastFileTimestamp;
};

// A call that never reached JV-Link's answer: the COM layer itself failed (the object could not
// be asked, the call was refused, the answer was no number). Its message names the operation and
// the HRESULT. Kept apart from JV-Link's own result codes, which are all JV-Link's to give.
class JvCallFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JvSource {
 public:
  virtual ~JvSource() = default;
  virtual int Init(const std::string& softwareId) = 0;
  virtual int SetUIProperties() = 0;
  virtual OpenResult Open(const std::string& dataSpec, const std::string& fromTime, int option) = 0;
  virtual int RTOpen(const std::string& dataSpec, const std::string& key) = 0;
  // Files downloaded so far; negative on error.
  virtual int Status() = 0;
  // The next record as bytes (> 0: its length; -1: end of the current file; 0: all read; < -1:
  // error) and the name of the file it belongs to. `record` holds the bytes that arrived, which
  // may be fewer than the length announced.
  virtual int Gets(std::string& record, std::string& fileName) = 0;
  // Passes over the rest of the current file: the next Gets starts the next file.
  virtual void Skip() = 0;
  // Deletes one downloaded file, so that the next JVOpen downloads it again.
  virtual int FileDelete(const std::string& fileName) = 0;
  virtual int Cancel() = 0;
  virtual int Close() = 0;
};

}  // namespace kvbridge
