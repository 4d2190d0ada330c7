#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kv {

// `CautionBox`: the one way refused user input and user-facing problems are reported.
// Caption "注意！", one message, "OK".
class CautionBox : public QDialog {
  Q_OBJECT
 public:
  explicit CautionBox(QWidget* parent = nullptr);
  void SetMessage(const QString& message);
  QString Message() const;
  // Sets the message and shows the box modally.
  void ShowMessage(const QString& message);

 private:
  QLabel* m_message;
};

// The settings dialogs' line in red under a field saying what is wrong with it ("problem"), empty
// until a check fails.
QLabel* ProblemLabel(QWidget* parent);
// "OK" and "キャンセル" ("ok", "cancel") accepting or rejecting `dialog` (its own accept, when it
// overrides it, checks first); the caller lays the box out.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);
// The centred default "OK" (object name "OK") that accepts `dialog`, added to the end of `layout`.
QPushButton* AddOkButton(QDialog* dialog, QVBoxLayout* layout);

}  // namespace kv
