#pragma once

namespace kv {

class MainFrame;

// Adds "バックテスト(&K)..." to the main window's オプション menu; it opens the backtest window
// over the store of the main window (one window, shown again when it is open already).
void InstallBacktest(MainFrame& main);

}  // namespace kv
