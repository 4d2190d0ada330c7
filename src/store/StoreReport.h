#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Collects the records that the store refused, so that an import can go on with the next record
// and tell the user afterwards. A refused record changes no file. Messages are UTF-8: the record's
// head (and a runner's name) is shown as text, control characters as "?".
class StoreReport {
 public:
  // `writer` is the operation ("WriteResultRunner"), `reason` why the record was refused.
  void Skipped(std::string_view writer, std::string_view record, std::string_view reason);
  // Adds the messages of `other` after these.
  void Append(const StoreReport& other) {
    m_messages.insert(m_messages.end(), other.m_messages.begin(), other.m_messages.end());
  }
  const std::vector<std::string>& Messages() const { return m_messages; }
  size_t SkippedCount() const { return m_messages.size(); }

 private:
  std::vector<std::string> m_messages;
};

// Reports to `report` when it is not null; the writers take an optional report.
inline void ReportSkipped(StoreReport* report, std::string_view writer, std::string_view record,
                          std::string_view reason) {
  if (report != nullptr) report->Skipped(writer, record, reason);
}

}  // namespace kv
