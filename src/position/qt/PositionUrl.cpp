/*
 * Turns typed text into a QUrl, judges it and words a refusal. The functions share no state: the
 * URL from the first goes to the second, and its verdict to the third.
 */
#include "position/qt/PositionUrl.h"

#include <QDir>

namespace kv {

QUrl PositionUrlFromText(const QString& text) {
  const QString trimmed = text.trimmed();
  // cleanPath runs before the suffix check, so "/srv/x/../Download/Position.dat" becomes
  // "/srv/Download/Position.dat".
  if (trimmed.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(QDir::cleanPath(trimmed));
  // Strict mode leaves malformed text invalid instead of repairing it, and CheckPositionUrl then
  // answers NotSupported.
  return QUrl(trimmed, QUrl::StrictMode);
}

PositionUrlCheck CheckPositionUrl(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return PositionUrlCheck::NotSupported;
  const QString scheme = url.scheme();
  const bool http = (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
                    !url.host().isEmpty();
  const bool file = scheme == QStringLiteral("file") && url.host().isEmpty();
  if (!http && !file) return PositionUrlCheck::NotSupported;
  if (!url.path().endsWith(QStringLiteral("/Download/Position.dat"))) {
    return PositionUrlCheck::WrongPath;
  }
  return PositionUrlCheck::Ok;
}

QString PositionUrlProblemText(PositionUrlCheck check) {
  switch (check) {
    case PositionUrlCheck::Ok:
      break;
    case PositionUrlCheck::NotSupported:
      return QStringLiteral("http://、https:// または file:// の URL を入力してください");
    case PositionUrlCheck::WrongPath:
      return QStringLiteral("URL のパスが \"/Download/Position.dat\" で終わっていません");
  }
  return {};
}

}  // namespace kv
