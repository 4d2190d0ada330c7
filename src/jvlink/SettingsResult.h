#pragma once

#include <string>

namespace kv {

// The program log's line for JVSetUIProperties' result: "JVSetUIProperties正常終了:0" when the user
// confirmed new settings, "JVSetUIPropertiesエラー:" and the code for a failure, each ending in
// CR LF, and "" for kSettingsNotChanged: a cancelled settings dialog is the user's choice, not an
// error of JV-Link.
std::string SettingsLogLine(int result);

}  // namespace kv
