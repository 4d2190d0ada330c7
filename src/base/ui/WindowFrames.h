#pragma once

class QObject;

namespace kv {

// Watches every top-level window of the application and answers the window manager's frame
// changes by AnswerFrameState (base/WindowFrame.h): a minimised modal dialog comes back at once,
// with the window it belongs to, and a maximised fixed-size window returns to its size. The
// watcher lives as long as `owner`.
void KeepWindowFramesSound(QObject* owner);

}  // namespace kv
