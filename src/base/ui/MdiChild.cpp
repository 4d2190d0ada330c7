#include "base/ui/MdiChild.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include "base/ChildPlacement.h"

namespace kv {

QMdiSubWindow* AddFixedSizeSubWindow(QMdiArea* area, QWidget* child) {
  QMdiSubWindow* sub =
      area->addSubWindow(child, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowCloseButtonHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  return sub;
}

void ShowInView(QMdiArea* area, QMdiSubWindow* sub) {
  sub->show();
  const QSize view = area->viewport()->size();
  const ChildSpot spot =
      PlaceInView({sub->x(), sub->y()}, sub->width(), sub->height(), view.width(), view.height());
  sub->move(spot.x, spot.y);
}

void ReturnOnClose(QMdiArea* area, QMdiSubWindow* sub, QMdiSubWindow* cameFrom) {
  if (cameFrom == nullptr || cameFrom == sub || sub->widget() == nullptr) return;
  // The view goes with its frame, whichever of the two the user closed; the area's own choice of
  // the next active window comes first and is then overruled.
  QObject::connect(sub->widget(), &QObject::destroyed, area,
                   [area, from = QPointer<QMdiSubWindow>(cameFrom)] {
                     QTimer::singleShot(0, area, [area, from] {
                       if (from && area->subWindowList().contains(from)) {
                         area->setActiveSubWindow(from);
                       }
                     });
                   });
}

}  // namespace kv
