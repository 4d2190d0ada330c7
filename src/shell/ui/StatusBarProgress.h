#pragma once

#include "shell/Progress.h"

class QProgressBar;
class QStatusBar;

namespace kv {

// Progress of a core operation shown in the main window's `StatusProgressBar`; Yield lets the
// message loop run once so that the bar repaints and Cancel buttons work. The status text goes to
// the status bar's first panel. SetMax shows the bar with that maximum; SetMax(0) hides it.
class StatusBarProgress final : public Progress {
 public:
  StatusBarProgress(QProgressBar* bar, QStatusBar* statusBar)
      : m_bar(bar), m_statusBar(statusBar) {}
  void SetMax(int max) override;
  void Step() override;
  void Yield() override;
  void SetStatusText(std::string_view utf8_text) override;

 private:
  QProgressBar* m_bar;
  QStatusBar* m_statusBar;
};

}  // namespace kv
