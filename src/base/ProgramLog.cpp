#include "base/ProgramLog.h"

#include <ctime>
#include <string>

#include "platform/FileIo.h"
#include "platform/LocalTime.h"

namespace kv {

void ProgramLog::Write(std::string_view line) const {
  if (m_file.empty()) return;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  const std::tm local = LocalTimeNow();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
  std::string entry = stamp;
  entry.append(line);
  entry.push_back('\n');
  try {
    AppendToFile(m_file, entry);
  } catch (...) {
    // The log is a help for the user, not a duty of the import.
  }
}

}  // namespace kv
