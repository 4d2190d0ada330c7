#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvbridge {

// Writes delivered JV-Data files into a folder in the layout Kelvane's folder source reads: one
// "<name>.jvd" per delivered file, holding its records as bytes. A file is written under a
// temporary name ("<name>.jvd.part", which the folder source never lists) and renamed only when
// its last record has arrived, so a crash or a cancel never leaves a partial .jvd behind.
class DeliveryWriter {
 public:
  // Removes the temporary files an interrupted earlier run left in `folder` (created if missing).
  explicit DeliveryWriter(std::filesystem::path folder);
  ~DeliveryWriter();
  DeliveryWriter(const DeliveryWriter&) = delete;
  DeliveryWriter& operator=(const DeliveryWriter&) = delete;

  // The .jvd name of a delivered file: JV-Link's name without its extension, every character a
  // file name cannot carry replaced by '_', followed by "_" + `fallbackTimestamp` when the name
  // holds no valid yyyymmddhhnnss of its own (the folder source orders files by that time).
  static std::string FileNameFor(const std::string& jvName, const std::string& fallbackTimestamp);

  // True when an earlier run wrote this delivered file whole.
  bool IsComplete(const std::string& jvName) const;

  // One record of the delivered file `jvName`. The folder source wants one record type per file:
  // a record of another type than the file's first goes to a sibling "<name>_<type>.jvd".
  void Add(const std::string& jvName, std::string_view record);
  // The current file is complete: its parts take their final names (siblings first, the main
  // file last, so that IsComplete means every part is there). Returns the names written.
  std::vector<std::string> FinishFile();
  // Drops the parts of the current file.
  void Abandon();

  const std::filesystem::path& Folder() const { return m_folder; }
  void SetFallbackTimestamp(std::string timestamp) { m_fallback = std::move(timestamp); }

 private:
  std::filesystem::path PartOf(const std::string& finalName) const;

  std::filesystem::path m_folder;
  std::string m_fallback = "00000000000000";
  std::string m_current;                         // JV-Link's name of the file being written
  std::string m_mainName;                        // its .jvd name
  std::string m_firstType;                       // record type of its first record
  std::map<std::string, std::ofstream> m_parts;  // final name -> open temporary file
  std::vector<std::string> m_order;              // final names, the main one first
};

// Writes `text` to `file` through a temporary file and a rename.
void WriteTextFile(const std::filesystem::path& file, const std::string& text);

}  // namespace kvbridge
