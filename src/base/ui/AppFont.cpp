/*
 * Builds the program's font from the preferred families that are installed.
 */
#include "base/ui/AppFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace kv {

QFont ProgramFont() {
  const QStringList preferred = {
      QStringLiteral("ＭＳ Ｐゴシック"),  QStringLiteral("MS PGothic"),
      QStringLiteral("IPAPGothic"),       QStringLiteral("IPAGothic"),
      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
      QStringLiteral("TakaoPGothic"),
  };
  const QStringList installed = QFontDatabase::families();
  QStringList families;
  // Walking `preferred` rather than `installed` keeps the order of preference, which setFamilies
  // follows when it looks for a font.
  for (const QString& family : preferred) {
    if (installed.contains(family)) families << family;
  }
  QFont font;
  // With none of them installed, Qt's default family stays, still at 12 pixels.
  if (!families.isEmpty()) font.setFamilies(families);
  font.setPixelSize(12);
  return font;
}

}  // namespace kv
