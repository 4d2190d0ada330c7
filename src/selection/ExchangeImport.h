#pragma once

#include <string_view>

namespace kv {

// An exchange file (Filter.txt, Param.txt, Ratio.txt) that holds no line takes the place of the
// user's file like any other and leaves it empty: the filters, parameters or prediction logics
// built up over seasons would go at one click. Such an import is refused unless the user asked
// for exactly that (the desktop asks first, the CLI wants --allow-empty).
enum class EmptyImport { Refuse, Allow };

// True when `bytes` hold no line with anything but blanks in it (also an empty file).
bool IsEmptyExchange(std::string_view bytes);

}  // namespace kv
