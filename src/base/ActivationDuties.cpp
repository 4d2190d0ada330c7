/*
 * Maps two flags to one activation's duties, keeping no state.
 */
#include "base/ActivationDuties.h"

namespace kv {

ActivationRun DutiesOnActivation(bool armed, bool returnFromDutyWindow) {
  if (returnFromDutyWindow) return {};
  return {armed, true};
}

}  // namespace kv
