/*
 * Builds the whole version box in its constructor, as one column of icon, centred text lines and
 * OK button, then freezes its size.
 */
#include "app/AboutBox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/Dialogs.h"
#include "base/ui/ProgramLook.h"

namespace kv {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAboutBox"));
  setWindowTitle(QStringLiteral("バージョン情報"));
  // CustomizeWindowHint drops the default title bar buttons, so only the hints listed here apply
  // and no maximise button is asked for.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 12);
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  layout->addWidget(icon, 0, Qt::AlignCenter);
  for (const QString& text :
       {QStringLiteral("Kelvane"), QStringLiteral("バージョン 1.20"), QStringLiteral("Dornet")}) {
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  QPushButton* ok = AddOkButton(this, layout);
  ok->setMinimumWidth(80);
  // Wide enough for its caption in the title bar; neither resized nor maximised.
  const int captionWidth = fontMetrics().horizontalAdvance(windowTitle()) + 120;
  // A caption 100 pixels wide needs 220, so 260 wins; one of 200 pixels gives 320.
  setMinimumWidth(std::max(260, captionWidth));
  // Must follow the minimum width and the last widget, because the next line fixes whatever size
  // results.
  adjustSize();
  setFixedSize(size());
}

}  // namespace kv
