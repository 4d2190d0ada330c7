#pragma once

#include <string>

#include "selection/ParamFile.h"

namespace kv::paramtest {

// A Param.txt value (115 characters) with the given finishing position and, at value position
// `pos`, four digits; `mark` at position 87.
inline std::string ParamValue(int finish, size_t pos, int figure, char mark = ' ') {
  std::string value(115, '0');
  value.replace(0, 2, (finish < 10 ? "0" : "") + std::to_string(finish));
  value.replace(2, 36, std::string(36, ' '));
  std::string digits = std::to_string(figure);
  digits.insert(0, 4 - digits.size(), '0');
  value.replace(pos - 1, 4, digits);
  value[86] = mark;
  return value;
}

// The parameter key of a 東京 turf 1600 m race for three-year-olds, 1勝クラス, no grade.
inline std::string KeyOf() { return "0516001113005 "; }

}  // namespace kv::paramtest
