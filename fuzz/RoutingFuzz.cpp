// A delivered file routed into a scratch store, then routed again: the second time must change
// no byte (filing is idempotent), and nothing may crash on any bytes.
#include <cstdlib>

#include "FuzzSupport.h"
#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "import/RecordRouting.h"
#include "platform/KvError.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

using namespace kv;

namespace {

void Route(ProgramContext& context, std::string_view content) {
  NoProgress progress;
  StoreReport report;
  StoreBatch batch(context.DataDir, &report);
  std::string changed;
  try {
    RouteDeliveredFile(content, RoutingTarget{context, progress, &report, &batch}, changed);
    batch.Flush();
  } catch (const KvError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProgramContext context;
  context.DataDir = fuzz::FreshStore();
  const std::string_view content = fuzz::AsBytes(data, size);
  Route(context, content);
  const std::string once = fuzz::Snapshot(StoreRoot(context.DataDir));
  Route(context, content);
  if (fuzz::Snapshot(StoreRoot(context.DataDir)) != once) std::abort();
  return 0;
}
