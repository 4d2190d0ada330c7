#include "app/HelpGuide.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace kv {

QString HelpGuideFile(const QString& programDir) {
  const QDir dir(programDir);
  for (const QString& candidate :
       {QStringLiteral("guide/index.html"), QStringLiteral("../share/kelvane/guide/index.html")}) {
    const QFileInfo file(dir.filePath(candidate));
    if (file.isFile()) return file.canonicalFilePath();
  }
  return {};
}

bool OpenHelpGuide(const QString& programDir) {
  const QString file = HelpGuideFile(programDir);
  return !file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace kv
