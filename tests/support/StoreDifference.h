// Compares two stores given as file name -> bytes, for the tests that require a store to be
// finished to the same bytes as one that was never interrupted.

#pragma once

#include <map>
#include <string>

namespace kv {

// The first file in which two stores differ ("X missing", "X differs", "X is extra"), "" when
// they are equal.
inline std::string FirstDifference(const std::map<std::string, std::string>& expected,
                                   const std::map<std::string, std::string>& actual) {
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) return name + " missing";
    if (found->second != bytes) return name + " differs";
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) return name + " is extra";
  }
  return "";
}

}  // namespace kv
