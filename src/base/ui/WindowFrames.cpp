/*
 * Filters the application's events for window state changes and undoes those that AnswerFrameState
 * refuses.
 */
#include "base/ui/WindowFrames.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "base/WindowFrame.h"

namespace kv {
namespace {

FrameFacts FactsOf(const QWidget* window) {
  const auto* dialog = qobject_cast<const QDialog*>(window);
  FrameFacts facts;
  facts.modalDialog =
      dialog != nullptr && (dialog->isModal() || dialog->windowModality() != Qt::NonModal);
  facts.fixedSize = window->minimumSize() == window->maximumSize();
  facts.minimized = window->isMinimized();
  facts.maximized = window->isMaximized() || window->isFullScreen();
  return facts;
}

void Restore(QWidget* window) {
  // A window manager that minimises a dialog minimises the window it belongs to with it.
  QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  // The owner comes back first, so that the dialog is then raised and activated over a window
  // already shown.
  if (owner != nullptr && owner->isMinimized()) owner->showNormal();
  window->showNormal();
  window->raise();
  window->activateWindow();
}

class FrameWatcher final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Installed on the application, the filter sees the events of every object; isWidgetType()
    // makes the cast below valid.
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || !widget->isVisible()) return false;
    // showNormal() in Restore causes a state change that passes here again; the window is then
    // neither minimised nor maximised, the answer is Keep, and the cycle ends.
    if (AnswerFrameState(FactsOf(widget)) == FrameAnswer::Restore) {
      // After the window manager has finished its own change.
      QTimer::singleShot(0, widget, [window = QPointer<QWidget>(widget)] {
        if (window) Restore(window);
      });
    }
    // The event is never swallowed, so the widget still handles its own state change.
    return false;
  }
};

}  // namespace

void KeepWindowFramesSound(QObject* owner) { qApp->installEventFilter(new FrameWatcher(owner)); }

}  // namespace kv
