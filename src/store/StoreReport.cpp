#include "store/StoreReport.h"

#include "store/JvRecord.h"

namespace kv {

void StoreReport::Skipped(std::string_view writer, std::string_view record,
                          std::string_view reason) {
  // The head names the record (type, kind, creation date, race, horse number, registration).
  std::string head(Field(record, 1, 40));
  for (char& c : head) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  std::string message(writer);
  message += ": record skipped (";
  message += reason;
  message += "): ";
  message += head;
  m_messages.push_back(std::move(message));
}

}  // namespace kv
