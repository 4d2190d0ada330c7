// The user's exchange files as the program takes them in: Filter.txt lines, a Param.txt import,
// Ratio.txt lines (the logics of the prediction sheet).
#include "FuzzSupport.h"
#include "base/ProgramContext.h"
#include "platform/KvError.h"
#include "selection/FilterFile.h"
#include "selection/ParamFile.h"
#include "selection/RatioFile.h"
#include "store/LineFile.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  const std::vector<std::string> lines = SplitLines(bytes);
  for (const std::string& line : lines) {
    if (auto filter = ParseFilterLine(line)) FormatFilterLine(*filter);
    FilterLineValid(line);
    WithoutKeySeparator(WithKeySeparator(line));
    SplitRatioFields(line);
    std::string why;
    if (auto logic = ParseRatioLine(line, &why)) RatioLineOf(*logic);
  }
  CleanFilterLines(lines);
  FirstInvalidFilterLine(lines);
  FirstBadParamLine(lines);
  ParamListLines(lines);
  ProgramContext context;
  context.DataDir = fuzz::KeptStore();
  try {
    ImportParamFile(context, bytes);
  } catch (const KvError&) {
  }
  return 0;
}
