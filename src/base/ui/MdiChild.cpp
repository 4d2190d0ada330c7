#include "base/ui/MdiChild.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kv {

QMdiSubWindow* AddFixedSizeSubWindow(QMdiArea* area, QWidget* child) {
  QMdiSubWindow* sub =
      area->addSubWindow(child, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowCloseButtonHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

}  // namespace kv
