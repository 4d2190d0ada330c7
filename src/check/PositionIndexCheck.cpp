#include "check/PositionIndexCheck.h"

#include "platform/KvError.h"
#include "position/PositionIndexFile.h"

namespace kv {

void PositionIndexCheck::CheckPositionIndex(const std::filesystem::path& file) {
  if (!Read(file, Mend::Repair)) return;
  std::string problem;
  try {
    problem = PositionIndexFileProblem(file, file.parent_path() / "position.dat");
  } catch (const KvError&) {
    // The damaged position.dat is reported on its own; its index cannot be right.
    problem = "made from a damaged position.dat";
  }
  if (!problem.empty()) Problem(file, 0, problem, Mend::Repair);
}

void RebuildPositionIndex(const std::filesystem::path& file) {
  WritePositionIndexFile(file.parent_path() / "position.dat");
}

}  // namespace kv
