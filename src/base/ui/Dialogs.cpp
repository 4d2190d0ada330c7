/*
 * Builds the small parts that dialogs share: the caution box, the red problem line and two kinds
 * of button row. Each widget is given a Qt parent, which deletes it, so callers never delete what
 * they get back. The buttons end a dialog through its accept and reject, and those end the exec()
 * that ShowMessage waits in.
 */
#include "base/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

QPushButton* AddOkButton(QDialog* dialog, QVBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignCenter);
  return ok;
}

CautionBox::CautionBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCautionBox"));
  setWindowTitle(QStringLiteral("注意！"));
  auto* layout = new QVBoxLayout(this);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("Message"));
  m_message->setMinimumWidth(280);
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setWordWrap(true);
  layout->addWidget(m_message);
  AddOkButton(this, layout);
}

void CautionBox::SetMessage(const QString& message) { m_message->setText(message); }
QString CautionBox::Message() const { return m_message->text(); }

// Returns only once the user has closed the box, because exec() runs its own event loop. The
// message is set first, so the box opens with the new text.
void CautionBox::ShowMessage(const QString& message) {
  SetMessage(message);
  exec();
}

QLabel* ProblemLabel(QWidget* parent) {
  auto* problem = new QLabel(parent);
  problem->setObjectName(QStringLiteral("problem"));
  problem->setStyleSheet(QStringLiteral("color: rgb(198, 0, 0);"));
  return problem;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  // The role, not the caption or object name, makes a click emit accepted() or rejected().
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)
      ->setObjectName(QStringLiteral("ok"));
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("cancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace kv
