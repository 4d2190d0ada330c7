// position.dat: its length fields, its lines as the race card reads a runner's block, `check`.
#include "FuzzSupport.h"
#include "base/NameValueList.h"
#include "check/StoreCheck.h"
#include "platform/KvError.h"
#include "position/PositionFile.h"
#include "position/PositionLine.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsBytes(data, size);
  const auto& home = fuzz::KeptStore();
  const auto file = home / "Data/position.dat";
  fuzz::PutFile(file, bytes);
  try {
    // A KvError here leaves the try block, so neither the entry loop nor the index load runs for
    // such bytes.
    PositionFile::CountRecords(bytes, file);
    for (const std::string& entry : PositionFile::IndexEntries(bytes, file)) {
      const std::string_view line = NameValueList::ValueOf(entry);
      if (!IsPositionRaceLine(line)) continue;
      PositionDistance(line);
      const int runners = PositionRunnerCount(line);
      // Asks for one horse past the stated count, but never past 18: a count of 5 reads horses 1
      // to 6, and a count of 18 or more stops at 18.
      for (int horse = 1; horse <= 18 && horse <= runners + 1; ++horse) {
        PositionRunDistance(line, horse);
        PositionFirstOrder(line, horse);
        PositionLastLane(line, horse);
      }
    }
    NameValueList list;
    PositionFile().LoadPositionIndex(list, file);
  } catch (const KvError&) {
  }
  // Outside the try, so the store is checked even when the readers rejected the file.
  CheckStore(home);
  return 0;
}
