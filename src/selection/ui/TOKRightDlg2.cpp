/*
 * Asks the user to confirm one message. The caller sets the text, runs the dialog and reads the
 * answer from its result: Accepted for OK, Rejected for cancel or Escape. The label is the only
 * place the message is kept, so it stays until the next SetMessage.
 */
#include "selection/ui/TOKRightDlg2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

TOKRightDlg2::TOKRightDlg2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TOKRightDlg2"));
  setWindowTitle(QStringLiteral("確認"));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  m_message = new QLabel(this);
  m_message->setObjectName(QStringLiteral("Message"));
  m_message->setAlignment(Qt::AlignCenter);
  m_message->setMinimumWidth(300);
  column->addWidget(m_message);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  // The stretch takes the spare width on the left and keeps both buttons at the right edge.
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TOKRightDlg2::SetMessage(const QString& message) { m_message->setText(message); }

QString TOKRightDlg2::Message() const { return m_message->text(); }

}  // namespace kv
