/*
 * Turns the system locale and the local clock into plain strings, so that callers need neither
 * QLocale nor the C time types.
 */
#include "base/qt/SystemLocale.h"

#include <QLocale>
#include <ctime>

#include "platform/LocalTime.h"

namespace kv {

CurrencyFormat SystemCurrencyFormat() {
  QLocale locale = QLocale::system();
  if (locale.currencySymbol().isEmpty()) locale = QLocale(QLocale::Japanese, QLocale::Japan);
  return {locale.currencySymbol().toStdString(), locale.groupSeparator().toStdString()};
}

std::string TodayDigits() {
  const std::tm local = LocalTimeNow();
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

}  // namespace kv
