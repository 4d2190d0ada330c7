#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// The one error type of the project. Its message is the text the user sees, in the system's own
// words ("Cannot create" followed by a path, "Cannot create Directory", ...). Operations that
// cannot go on throw it; missing files are not errors and give empty results instead.
class KvError : public std::runtime_error {
 public:
  explicit KvError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kv
