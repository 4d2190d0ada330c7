/*
 * Tells whether bytes hold nothing but spaces, tabs and line ends.
 */
#include "selection/ExchangeImport.h"

namespace kv {

bool IsEmptyExchange(std::string_view bytes) {
  return bytes.find_first_not_of(std::string_view(" \t\r\n", 4)) == std::string_view::npos;
}

}  // namespace kv
