#pragma once

#include <QIcon>

namespace kv {

// The program's icon (a green racecourse with a white rail and a "K"), the same picture in every
// window's title bar, the task bar and the version box. It is built into the program, 256 pixels
// square; the installed desktop entry uses the same picture as kelvane.svg and kelvane.png.
QIcon ProgramIcon();

// Makes hints appear at once, without Qt's default delay, for the whole application; they stay up
// for at least 10 seconds. Calling it again changes nothing.
void UseImmediateHints();

}  // namespace kv
