/*
 * Builds two small dialogs that end with an OK button: a caution box whose text can be changed,
 * and a fixed about box. Both fill a vertical layout and then call AddOkButton, which adds the
 * button below what is already there and connects it to accept.
 */
#include "shell/ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {
namespace {

// Call it last when building a dialog, as the button goes to the end of the layout. The dialog
// owns the button.
QPushButton* AddOkButton(QDialog* dialog, QVBoxLayout* layout) {
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignCenter);
  return ok;
}

}  // namespace

TCautionBox::TCautionBox(QWidget* parent) : QDialog(parent) {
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

void TCautionBox::SetMessage(const QString& message) { m_message->setText(message); }
QString TCautionBox::Message() const { return m_message->text(); }

// exec blocks until the user closes the box, so the caller goes on only afterwards. The text
// remains for Message to return.
void TCautionBox::ShowMessage(const QString& message) {
  SetMessage(message);
  exec();
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAboutBox"));
  setWindowTitle(QStringLiteral("バージョン情報"));
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  layout->addWidget(icon, 0, Qt::AlignCenter);
  // One centred label per line of text, from top to bottom in list order.
  for (const QString& text :
       {QStringLiteral("Kelvane"), QStringLiteral("バージョン 1.20"), QStringLiteral("Dornet")}) {
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  AddOkButton(this, layout);
}

}  // namespace kv
