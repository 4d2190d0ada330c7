#pragma once

#include <QString>

namespace kv {

// The user guide, an HTML page beside the program: "guide/index.html" in the program's folder
// (the build tree), or "share/kelvane/guide/index.html" of the installation prefix when the program
// lies in its "bin". Returns the first that exists, empty when neither does.
QString HelpGuideFile(const QString& programDir);

}  // namespace kv
