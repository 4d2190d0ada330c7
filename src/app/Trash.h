#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// Sends `folder` with everything in it to the desktop's trash (QFile::moveToTrash), from where
// the user can restore it. Nothing is deleted outright: when the folder as a whole cannot go (a
// trash on another device, an entry the user may not move), each entry directly inside it is
// tried on its own, and what cannot be moved stays where it is. Returns the paths that stayed
// (empty when everything went, and when `folder` does not exist).
QStringList MoveFolderToTrash(const QString& folder);

}  // namespace kv
