/*
 * Picks the success or error prefix from the code, then appends the number and CR LF.
 */
#include "jvlink/SettingsResult.h"

#include "jvlink/JvLink.h"

namespace kv {

std::string SettingsLogLine(int result) {
  if (result == jv::kSettingsNotChanged) return {};
  const char* head = result == jv::kOk ? "JVSetUIProperties正常終了:" : "JVSetUIPropertiesエラー:";
  return head + std::to_string(result) + "\r\n";
}

}  // namespace kv
