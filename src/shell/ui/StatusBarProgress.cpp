#include "shell/ui/StatusBarProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace kv {

void StatusBarProgress::SetMax(int max) {
  // A maximum of 0 ends a loop: the bar leaves the first panel to its text again (in Qt a range
  // of 0..0 would turn it into a busy indicator).
  if (max <= 0) {
    m_bar->setValue(0);
    m_bar->hide();
    return;
  }
  m_bar->setMaximum(max);
  m_bar->setValue(0);
  m_bar->setVisible(true);
}

void StatusBarProgress::Step() {
  m_bar->setValue(m_bar->value() + 1);
  // Several loops put the bar back to 0 once it is full, ready for the next item count.
  if (m_bar->value() >= m_bar->maximum()) m_bar->setValue(0);
}

void StatusBarProgress::Yield() { QCoreApplication::processEvents(); }

void StatusBarProgress::SetStatusText(std::string_view utf8_text) {
  if (auto* panel = m_statusBar->findChild<QLabel*>(QStringLiteral("StatusPanel1"))) {
    panel->setText(QString::fromUtf8(utf8_text.data(), static_cast<qsizetype>(utf8_text.size())));
  }
}

}  // namespace kv
