/*
 * Tries two places relative to the program's folder and returns the first regular file found.
 */
#include "app/HelpGuide.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString HelpGuideFile(const QString& programDir) {
  const QDir dir(programDir);
  for (const QString& candidate :
       {QStringLiteral("guide/index.html"), QStringLiteral("../share/kelvane/guide/index.html")}) {
    const QFileInfo file(dir.filePath(candidate));
    // Resolves the ".." and symbolic links.
    if (file.isFile()) return file.canonicalFilePath();
  }
  return {};
}

}  // namespace kv
