#include "shell/ProgramLog.h"

#include <ctime>
#include <string>

#include "platform/FileIo.h"

namespace kv {

void ProgramLog::Write(std::string_view line) const {
  if (m_file.empty()) return;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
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
