#include "app/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kv {
namespace {

// One entry to the trash. Qt 6.4 makes the home trash only inside an existing data folder and,
// when it cannot, "moves to the trash" into a folder "files" under the working folder and hands
// back that relative path: such an entry is put back and counts as not moved.
bool Trash(const QString& path) {
  QString where;
  if (!QFile::moveToTrash(path, &where)) return false;
  if (QFileInfo(where).isAbsolute()) return true;
  QDir().rename(QDir::current().absoluteFilePath(where), path);
  return false;
}

}  // namespace

QStringList MoveFolderToTrash(const QString& folder) {
  if (!QFileInfo(folder).exists()) return {};
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  if (Trash(folder)) return {};
  QStringList left;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    if (!Trash(entry.absoluteFilePath())) left << entry.absoluteFilePath();
  }
  return left;
}

}  // namespace kv
