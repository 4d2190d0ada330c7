#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kv {

// Puts a child window of fixed size (its grid laid out to the pixel) into its own sub-window of
// `area`: title bar with system menu, minimise and close, but no maximise, since a maximised frame
// would leave the fixed content floating in an empty window. The sub-window is deleted when it
// closes. Not shown yet.
QMdiSubWindow* AddFixedSizeSubWindow(QMdiArea* area, QWidget* child);

}  // namespace kv
