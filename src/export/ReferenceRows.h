#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ProgramContext.h"
#include "export/ExportRows.h"

namespace kv {

// Every horse an export saw, with the newest name it saw for it.
class HorseNames {
 public:
  // The horses of `rows`, which come after every row noted before.
  void Note(const ExportRows& rows);
  // Registration number and name of each horse, in registration-number order.
  std::vector<std::pair<const std::string*, const std::string*>> InRegistrationOrder() const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
  };
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_names;
};

// The rows of the tables an export writes once, after the days: record and standard times and
// track variants as loaded in `program`, the jockeys of its DataDir, and every horse of `names`
// with its number of runs in the horse index.
void AddReferenceTables(const ProgramContext& program, const HorseNames& names, ExportRows& rows);

}  // namespace kv
