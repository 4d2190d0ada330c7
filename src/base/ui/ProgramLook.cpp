#include "base/ui/ProgramLook.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace kv {
namespace {

class ImmediateHintStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/kelvane/kelvane.png"), QSize(256, 256));
  return icon;
}

void UseImmediateHints() {
  if (dynamic_cast<ImmediateHintStyle*>(QApplication::style()) != nullptr) return;
  // The proxy owns a fresh copy of the current style: the application deletes the style it
  // replaces.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  QApplication::setStyle(new ImmediateHintStyle(base));
}

}  // namespace kv
