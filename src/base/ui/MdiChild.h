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

// Shows `sub` where the MDI area places it, then moves it just enough to lie wholly in view
// (PlaceInView): the area's own placement puts a new window beside the open ones, out of sight.
void ShowInView(QMdiArea* area, QMdiSubWindow* sub);

// When `sub` closes, the sub-window that was active before it (`cameFrom`, when still open)
// becomes active again, instead of whichever window the area picks.
void ReturnOnClose(QMdiArea* area, QMdiSubWindow* sub, QMdiSubWindow* cameFrom);

}  // namespace kv
