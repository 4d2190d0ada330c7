#pragma once

#include <QElapsedTimer>

#include "base/Progress.h"

class QProgressBar;
class QStatusBar;

namespace kv {

// Progress of a core operation shown in the main window's `StatusProgressBar`; Yield lets the
// message loop run once so that the bar repaints and Cancel buttons work. The status text goes to
// the status bar's first panel. SetMax shows the bar with that maximum; SetMax(0) hides it.
// QProgressBar repaints at once whenever its fill changes, so a loop of many short steps (an import
// files thousands of records a second) moves the bar at most every kShowIntervalMs, and on Yield.
class StatusBarProgress final : public Progress {
 public:
  StatusBarProgress(QProgressBar* bar, QStatusBar* statusBar)
      : m_bar(bar), m_statusBar(statusBar) {}
  void SetMax(int max) override;
  void Step() override;
  void Yield() override;
  void SetStatusText(std::string_view utf8_text) override;

 private:
  static constexpr qint64 kShowIntervalMs = 16;
  void Show();

  QProgressBar* m_bar;
  QStatusBar* m_statusBar;
  int m_value = 0;  // the steps taken, shown or not
  QElapsedTimer m_sinceShown;
};

}  // namespace kv
