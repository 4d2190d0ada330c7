// The store's line files (SR, SU, SL/SF, UL/UF, DE, DU) as loaded by their writers, a record filed
// into each, and the file checked as `check` reads it.
#include "FuzzSupport.h"
#include "Records.h"
#include "check/StoreCheck.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "store/LineFileImage.h"

using namespace kv;

// The input is parsed once per rule and then stored under four file names for the store check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(fuzz::AsBytes(data, size));
  const LineRule rules[] = {LineRule::ResultRace,  LineRule::ResultRunner, LineRule::OtherRace,
                            LineRule::OtherRunner, LineRule::EntryRace,    LineRule::EntryRunner};
  for (LineRule rule : rules) {
    const bool runners = rule == LineRule::ResultRunner || rule == LineRule::OtherRunner ||
                         rule == LineRule::EntryRunner;
    // Both lengths include the CR LF: 555 gives 553 characters of record and two for the line end.
    const std::string record =
        runners ? fuzz::SampleRecord("SE", 555) : fuzz::SampleRecord("RA", 1272);
    // The try stands inside the loop, so bytes rejected under one rule are still tried under the
    // rules after it.
    try {
      LineFileImage image(rule, bytes);
      // Apply is reached only when the rule's own check returned no complaint about the record.
      if (CheckLineRecord(rule, record).empty()) image.Apply(record);
      size_t total = 0;
      // Summing the sizes makes the loop walk the whole list of pieces after the record went in.
      for (std::string_view piece : image.Pieces()) total += piece.size();
      (void)total;
    } catch (const KvError&) {
    }
  }
  const auto& home = fuzz::KeptStore();
  MakeFolders(home / "Data/S_DATA/2024");
  MakeFolders(home / "Data/R_DATA/2024");
  fuzz::PutFile(home / "Data/S_DATA/2024/SR202461.dat", bytes);
  fuzz::PutFile(home / "Data/S_DATA/2024/SU202461.dat", bytes);
  fuzz::PutFile(home / "Data/R_DATA/2024/DE20240106.dat", bytes);
  fuzz::PutFile(home / "Data/R_DATA/2024/DU20240106.dat", bytes);
  CheckStore(home);
  return 0;
}
