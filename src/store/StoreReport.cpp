#include "store/StoreReport.h"

#include <utility>

#include "platform/ShiftJis.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

// Shift-JIS bytes as UTF-8 without control characters or trailing blanks (ASCII or full-width).
std::string ReadableText(std::string_view sjis) {
  std::string text = SjisToUtf8(sjis);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return WithoutTrailingBlanks(std::move(text));
}

}  // namespace

void StoreReport::Skipped(std::string_view writer, std::string_view record,
                          std::string_view reason) {
  // The head names the record (type, kind, creation date, race, horse number, registration), a
  // runner also by its name; shown as text, with line breaks and other controls as "?".
  std::string head(Field(record, 1, 40));
  if (Field(record, 1, 2) == "SE") {
    head += ' ';
    head += Field(record, 41, 36);
  } else if (Field(record, 1, 2) == "RA") {
    head = std::string(Field(record, 1, 32)) + ' ' + std::string(Field(record, 33, 60));
  }
  std::string message(writer);
  message += ": record skipped (";
  message += reason;
  message += "): ";
  message += ReadableText(head);
  m_messages.push_back(std::move(message));
}

}  // namespace kv
