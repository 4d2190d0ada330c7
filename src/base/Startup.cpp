/*
 * Prepares a run in two steps: setting the folder paths in the shared context and creating the
 * folders, then loading the stored display settings into that context. Folder failures throw,
 * while unavailable settings are skipped.
 */
#include "base/Startup.h"

#include <charconv>

#include "platform/FileIo.h"
#include "platform/KvError.h"

namespace kv {

void CreateFolderTrees(ProgramContext& context, const std::filesystem::path& userDir,
                       const std::filesystem::path& dataDir) {
  context.UserDir = userDir;
  context.CsvDir = userDir / "CSV";
  context.FilterDir = userDir / "Filter";
  context.ParamDir = userDir / "Param";
  context.RatioDir = userDir / "Ratio";
  context.DataDir = dataDir;

  auto make = [](const std::filesystem::path& folder) {
    if (!MakeFolders(folder)) throw KvError("Cannot create Directory");
  };
  // Each root is made before its sub-folders, and a throw leaves the folders already created in
  // place.
  make(userDir);
  for (const char* sub : kUserFolders) make(userDir / sub);
  make(dataDir);
  for (const char* sub : kDataFolders) make(dataDir / sub);
}

bool ParseInteger(const std::string& text, int& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  // A false result may still have changed `value`: "12a" stores 12 before the end check fails.
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && first != last;
}

void ReadShowSettings(SettingsStore& settings, ProgramContext& context) {
  context.HeaderFromTime.clear();
  if (!settings.Open()) return;
  if (auto from = settings.Read("FromTime")) context.HeaderFromTime = from->substr(0, 8);
  if (auto last = settings.Read("LastPos")) context.HeaderLastPos = last->substr(0, 8);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Ratio" + std::to_string(i + 1);
    auto value = settings.Read(name);
    if (!value || value->empty()) settings.Write(name, std::to_string(i));
    int selection = 0;
    // Reads again so that a default just written is used: a missing Ratio2 becomes 1, but an
    // unreadable one becomes 2.
    if (!ParseInteger(settings.Read(name).value_or(""), selection)) selection = i + 1;
    context.RatioSelection[static_cast<size_t>(i)] = selection;
  }
  settings.Close();
}

}  // namespace kv
