// calendar.dat as the readers, the calendar writer and `check` take it.
#include "FuzzSupport.h"
#include "Records.h"
#include "check/StoreCheck.h"
#include "platform/KvError.h"
#include "store/Calendar.h"
#include "store/StorePaths.h"

using namespace kv;

// Feeds each input as calendar.dat to the readers and the image writer, then checks the store.
// KvError is an accepted answer to malformed bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& home = fuzz::KeptStore();
  const auto file = CalendarFile(home);
  fuzz::PutFile(file, fuzz::AsBytes(data, size));
  try {
    std::vector<std::string> days;
    Calendar calendar(home);
    calendar.ReadCalendar(days, file);
    calendar.ReadCalendarYear(days, file, 2024);
    CalendarImage image(file);
    std::string whyNot;
    image.Apply(fuzz::SampleRecord("RA", 1272), whyNot);
  } catch (const KvError&) {
  }
  // Outside the try: it runs even after a KvError, and an exception from it reaches the fuzzer.
  CheckStore(home);
  return 0;
}
