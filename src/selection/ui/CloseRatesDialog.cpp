/*
 * Builds a modal question: one centred text above a row for confirming or cancelling. The text
 * starts empty, so SetMessage has to run before the dialog is shown.
 */
#include "selection/ui/CloseRatesDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "selection/ui/OkCancelRow.h"

namespace kv {

CloseRatesDialog::CloseRatesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TOKRightDlg2"));
  setWindowTitle(QStringLiteral("確認"));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  // The label is the message's only store; Message reads back what SetMessage put there.
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("Message"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setMinimumWidth(300);
  column->addWidget(m_message);
  column->addLayout(OkCancelRow(this));
}

void CloseRatesDialog::SetMessage(const QString& message) { m_message->setText(message); }

QString CloseRatesDialog::Message() const { return m_message->text(); }

}  // namespace kv
