// Every feature of the desktop program installed into its main window: what `kelvane` and the
// start benchmark both build, so that the benchmark measures the program's own start.

#pragma once

namespace kv {

class CardWindows;
class MainWindow;

// Installs every feature's menus, buttons and duties into `main`, in the order their activation
// duties run. `cards` must outlive `main`'s event loop.
void InstallFeatures(MainWindow& main, CardWindows& cards);

}  // namespace kv
