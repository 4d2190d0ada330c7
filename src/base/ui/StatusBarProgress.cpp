#include "base/ui/StatusBarProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

namespace kv {

void StatusBarProgress::SetMax(int max) {
  m_value = 0;
  // A maximum of 0 ends a loop: the bar leaves the first panel to its text again (in Qt a range
  // of 0..0 would turn it into a busy indicator).
  if (max <= 0) {
    Show();
    m_bar->hide();
    return;
  }
  m_bar->setMaximum(max);
  Show();
  m_bar->setVisible(true);
}

void StatusBarProgress::Step() {
  ++m_value;
  // Several loops put the bar back to 0 once it is full, ready for the next item count.
  if (m_value >= m_bar->maximum()) m_value = 0;
  if (m_value == 0 || !m_sinceShown.isValid() || m_sinceShown.elapsed() >= kShowIntervalMs) Show();
}

void StatusBarProgress::Show() {
  m_bar->setValue(m_value);
  m_sinceShown.start();
}

void StatusBarProgress::Yield() {
  if (m_bar->value() != m_value) Show();
  QCoreApplication::processEvents();
}

void StatusBarProgress::SetStatusText(std::string_view utf8_text) {
  if (auto* panel = m_statusBar->findChild<QLabel*>(QStringLiteral("StatusPanel1"))) {
    panel->setText(QString::fromUtf8(utf8_text.data(), static_cast<qsizetype>(utf8_text.size())));
  }
}

}  // namespace kv
