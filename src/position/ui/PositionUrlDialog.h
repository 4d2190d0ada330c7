#pragma once

#include <QDialog>

#include "base/SettingsStore.h"

class QLabel;
class QLineEdit;

namespace kv {

// `PositionUrlDialog` (caption "展開データ取得先"): where "展開データ取得" fetches Position.dat
// from, the "PositionUrl" setting. It shows the stored URL; on OK a typed URL (an http, https or
// file URL, or an absolute local path) whose path ends in "/Download/Position.dat" is stored.
// Anything else is refused with the reason inside the dialog, which stays open; Cancel stores
// nothing.
class PositionUrlDialog : public QDialog {
  Q_OBJECT
 public:
  // `settings` must outlive the dialog.
  PositionUrlDialog(SettingsStore& settings, QWidget* parent);

 public slots:
  void accept() override;

 private:
  SettingsStore& m_settings;
  QLineEdit* m_url = nullptr;
  QLabel* m_problem = nullptr;
};

}  // namespace kv
