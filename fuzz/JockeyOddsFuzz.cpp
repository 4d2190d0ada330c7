// kisyu.dat, the odds files and the payout files (the first byte picks which): the start-up load of
// the jockey list, a jockey record or an odds record filed over them, the lines the race card
// reads, `check`.
#include "FuzzSupport.h"
#include "check/StoreCheck.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/JockeyFile.h"
#include "store/OddsStore.h"
#include "store/PayoutFile.h"
#include "store/StorePaths.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& home = fuzz::KeptStore();
  const std::string_view bytes = fuzz::AsBytes(data + 1, size - 1);
  try {
    if (data[0] % 3 == 2) {
      // Our own payout file (HR lines as SR keeps races): the backtest's reader and parser.
      MakeFolders(home / "Data/H_DATA/2024");
      const auto name = home / "Data/H_DATA/2024/HR202461";
      fuzz::PutFile(WithDat(name), bytes);
      for (const std::string& line : ReadPayoutLines(name)) ParsePayouts(line);
      ReadPayoutLine(name, 1, 1);
      ParsePayouts(bytes);
    } else if (data[0] % 3 == 0) {
      fuzz::PutFile(JockeyFile(home), bytes);
      NameValueList list = ReadJockeyList(home);
      // The same bytes as a KS record filed into the list.
      ApplyJockeyRecord(list, bytes);
      JockeyValue(bytes);
    } else {
      MakeFolders(home / "Data/O_DATA/2024");
      const auto name = home / "Data/O_DATA/2024/TA202461";
      fuzz::PutFile(WithDat(name), bytes);
      for (int day = 1; day <= 3; ++day) {
        for (int race = 1; race <= 12; ++race) ReadOddsLine(name, day, race);
      }
      if (bytes.size() >= 962) OddsLine(bytes);
    }
  } catch (const KvError&) {
  }
  CheckStore(home);
  return 0;
}
