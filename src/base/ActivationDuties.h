#pragma once

namespace kv {

// Which duties an activation of the main window runs. The store duties (opening the import or the
// download dialog while the store lacks its first data) run only when the user comes back to the
// program (`armed`): closing a dialog they opened must not reopen it. The duties of every
// activation (the ratio file) also run when one of the program's own dialogs closes. Nothing runs
// on the activation that returns from a window a duty opened, so a duty that reports a problem
// in a dialog does not report it again and again.
struct ActivationRun {
  bool storeDuties = false;
  bool everyActivationDuties = false;
};
ActivationRun DutiesOnActivation(bool armed, bool returnFromDutyWindow);

}  // namespace kv
