/*
 * Checks DutiesOnActivation against all four combinations of its two flags. Returning from a
 * duty's own window suppresses both kinds of duty, even when armed; otherwise the every-activation
 * duties run, and the store duties join them only when armed.
 */
#include <gtest/gtest.h>

#include "base/ActivationDuties.h"

namespace kv {
namespace {

TEST(DutiesOnActivation, StoreDutiesWaitForTheUserRatioDutiesRunOnEveryActivation) {
  struct Case {
    const char* what;
    bool armed, returnFromDutyWindow, store, every;
  };
  const Case cases[] = {
      {"first activation or the user back from elsewhere", true, false, true, true},
      {"back from one of the program's own dialogs", false, false, false, true},
      {"back from a dialog a duty opened", false, true, false, false},
      {"back from a duty's dialog after leaving meanwhile", true, true, false, false},
  };
  for (const Case& c : cases) {
    const ActivationRun run = DutiesOnActivation(c.armed, c.returnFromDutyWindow);
    EXPECT_EQ(run.storeDuties, c.store) << c.what;
    EXPECT_EQ(run.everyActivationDuties, c.every) << c.what;
  }
}

}  // namespace
}  // namespace kv
