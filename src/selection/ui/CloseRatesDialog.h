#pragma once

#include <QDialog>

class QLabel;

namespace kv {

// `CloseRatesDialog`: the modal confirmation "確認" with "OK" and "キャンセル", asked before every
// betting target rate window of a race card is closed.
class CloseRatesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CloseRatesDialog(QWidget* parent = nullptr);
  void SetMessage(const QString& message);
  QString Message() const;

 private:
  QLabel* m_message;
};

}  // namespace kv
