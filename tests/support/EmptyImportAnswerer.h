// Answers, in a widget test, the question the desktop asks before it imports an exchange file
// without a line.

#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace kv {

// Answers the question before an empty file is imported with the button named `button`
// ("import" or "cancel"), keeping its text.
class EmptyImportAnswerer {
 public:
  explicit EmptyImportAnswerer(const char* button) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box->objectName() != QStringLiteral("EmptyImportQuestion")) return;
      questions << box->windowTitle() + QLatin1Char('|') + box->text();
      box->findChild<QPushButton*>(QLatin1String(button))->click();
    });
    m_timer.start(5);
  }
  QStringList questions;

 private:
  QTimer m_timer;
};

}  // namespace kv
