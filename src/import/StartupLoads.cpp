/*
 * Runs each load behind its own catch, with one failure list passed through the steps. One entry
 * point hands that list back, the other folds it into a single exception.
 */
#include "import/StartupLoads.h"

#include <exception>
#include <filesystem>
#include <functional>

#include "platform/KvError.h"
#include "reftimes/ReferenceLists.h"
#include "store/JockeyFile.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

// Only exceptions derived from std::exception become text; anything else passes through and ends
// the remaining steps.
void RunStep(const std::function<void()>& step, std::vector<std::string>& failures) {
  try {
    step();
  } catch (const std::exception& e) {
    failures.emplace_back(e.what());
  }
}

}  // namespace

std::vector<std::string> LoadStartupLists(ProgramContext& context) {
  std::vector<std::string> failures;
  // When the read throws, the assignment never happens and JockeyList keeps its former content.
  RunStep([&] { context.JockeyList = ReadJockeyList(context.DataDir); }, failures);
  RunStep([&] { LoadReferenceTimes(context); }, failures);
  RunStep([&] { LoadTrackVariantList(context); }, failures);
  RunStep([&] { CheckPositionData(context); }, failures);
  return failures;
}

void RunStartupLoads(ProgramContext& context) {
  const std::vector<std::string> failures = LoadStartupLists(context);
  if (failures.empty()) return;
  std::string message;
  for (const std::string& failure : failures) {
    // Messages "a" and "b" become "a\nb", with no trailing line break.
    if (!message.empty()) message += "\n";
    message += failure;
  }
  throw KvError(message);
}

}  // namespace kv
