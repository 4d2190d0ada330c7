// record.dat, Furlong.dat and Dornet.dat (the first byte picks which) as the start-up loads and
// the race card read them, and as `check` does.
#include "FuzzSupport.h"
#include "base/ProgramContext.h"
#include "check/StoreCheck.h"
#include "platform/KvError.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is nothing to choose by, and size - 1 below would wrap around to a
  // huge length.
  if (size == 0) return 0;
  // A new context for each input, so no list entries carry over from the run before.
  ProgramContext context;
  context.DataDir = fuzz::KeptStore();
  const std::string_view bytes = fuzz::AsBytes(data + 1, size - 1);
  try {
    // The remainder picks the file: 0 is the record times, 1 the furlong standards, 2 the track
    // variants. A first byte of 7 gives 1; that byte is not part of the file's content.
    switch (data[0] % 3) {
      case 0: {
        fuzz::PutFile(RecordTimeFile(context), bytes);
        RecordTimes(context).LoadRecordTimes(context.RecordTimeList, RecordTimeFile(context));
        // The names looked up come from the loaded list itself, so the lookup meets whatever odd
        // keys the bytes produced.
        for (const std::string& entry : context.RecordTimeList.Lines()) {
          RecordTenths(context.RecordTimeList, NameValueList::NameOf(entry));
        }
        break;
      }
      case 1: {
        fuzz::PutFile(FurlongStdFile(context), bytes);
        RecordTimes(context).LoadFurlongStd(context.FurlongStdList, FurlongStdFile(context));
        for (const std::string& entry : context.FurlongStdList.Lines()) {
          StandardTimes(context.FurlongStdList, NameValueList::NameOf(entry));
        }
        break;
      }
      default: {
        fuzz::PutFile(TrackVariantFile(context), bytes);
        TrackVariantTable(context).LoadTrackVariants(context.TrackVariantList,
                                                     TrackVariantFile(context));
        for (const std::string& entry : context.TrackVariantList.Lines()) {
          const std::string_view key = NameValueList::NameOf(entry);
          TrackVariantOf(context.TrackVariantList, key, 1);
        }
        break;
      }
    }
  } catch (const KvError&) {
  }
  // Runs after a KvError too, since the catch above ends only the loading and the lookups.
  CheckStore(context.DataDir);
  return 0;
}
