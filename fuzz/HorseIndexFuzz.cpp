// A horse-index pair: the input is the .idx bytes, "KVSPLIT", the .dat bytes. Read as the race
// card reads it (every indexed horse's runs), a run added as the import adds it, checked as
// `check` does. Broken chains must end in an error, never in a hang or a crash.
#include "FuzzSupport.h"
#include "Records.h"
#include "check/StoreCheck.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/HorseIndex.h"
#include "store/ResultsFiles.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsBytes(data, size);
  const size_t split = input.find("KVSPLIT");
  const std::string_view idx = input.substr(0, split);
  const std::string_view dat = split == input.npos ? std::string_view() : input.substr(split + 7);
  const auto& home = fuzz::KeptStore();
  const auto folder = home / "Data/U_DATA/2018";
  MakeFolders(folder);
  const auto pairName = folder / "UR2018";
  fuzz::PutFile(folder / "UR2018.idx", idx);
  fuzz::PutFile(folder / "UR2018.dat", dat);
  try {
    std::vector<std::string> entries;
    HorseIndex(home).ReadHorseIndex(entries, pairName);
    HorseIndexPair pair(pairName);
    // Broken chains are skipped, as a reader that meets many of them does: one error each
    // would cost more than the walk.
    std::vector<std::string> runs;
    for (const std::string& entry : entries) pair.RunsOfWholeChain(entry.substr(0, 6), runs);
    if (!entries.empty()) {
      // The race card's way in: the pair loaded anew for one horse.
      ResultsFiles(home).HorseRuns("2018" + entries.front().substr(0, 6), runs);
    }
    std::string whyNot;
    pair.AddRun(fuzz::SampleRecord("SE", 555), whyNot);
  } catch (const KvError&) {
  }
  CheckStore(home);
  return 0;
}
