#pragma once

#include <QString>
#include <QUrl>

namespace kv {

// The download URL of the position data (the "PositionUrl" setting): an http or https URL with a
// host, or a file URL of a local copy, whose path ends in "/Download/Position.dat".

enum class PositionUrlCheck {
  Ok,
  NotSupported,  // empty, not a URL, or neither http(s) with a host nor file
  WrongPath,     // the path does not end in "/Download/Position.dat"
};

// The URL a person typed: trimmed; an absolute local path ("/srv/Download/Position.dat") is taken
// as the file URL of that path.
QUrl PositionUrlFromText(const QString& text);

PositionUrlCheck CheckPositionUrl(const QUrl& url);

// The reason a window shows for a refused URL (Japanese); empty for Ok.
QString PositionUrlProblemText(PositionUrlCheck check);

}  // namespace kv
