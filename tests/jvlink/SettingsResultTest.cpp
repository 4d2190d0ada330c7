/*
 * Checks the log text SettingsLogLine builds from a settings result: a success line, an error line
 * carrying the code, or nothing when the settings were left unchanged.
 */
#include <gtest/gtest.h>

#include "jvlink/JvLink.h"
#include "jvlink/SettingsResult.h"

namespace kv {
namespace {

TEST(SettingsLogLine, CancelIsNoErrorAndFailuresKeepTheirCode) {
  const std::pair<int, std::string> cases[] = {
      {jv::kOk, "JVSetUIProperties正常終了:0\r\n"},
      {jv::kSettingsNotChanged, ""},
      {-101, "JVSetUIPropertiesエラー:-101\r\n"},
      {-211, "JVSetUIPropertiesエラー:-211\r\n"},
  };
  for (const auto& [result, line] : cases) EXPECT_EQ(SettingsLogLine(result), line) << result;
}

}  // namespace
}  // namespace kv
