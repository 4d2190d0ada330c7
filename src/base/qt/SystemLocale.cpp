#include "base/qt/SystemLocale.h"

#include <QDate>
#include <QLocale>

namespace kv {

CurrencyFormat SystemCurrencyFormat() {
  QLocale locale = QLocale::system();
  if (locale.currencySymbol().isEmpty()) locale = QLocale(QLocale::Japanese, QLocale::Japan);
  return {locale.currencySymbol().toStdString(), locale.groupSeparator().toStdString()};
}

std::string TodayDigits() {
  return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
}

}  // namespace kv
