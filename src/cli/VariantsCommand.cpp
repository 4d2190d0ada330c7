// kelvane-cli variants build | rebuild SCOPE: the track variant table ("馬場差") of
// Data/Dornet.dat, extended with the days it lacks or recomputed for all courses (0) or one course
// digit (1-9, A).

#include <cctype>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage = "variants build | variants rebuild SCOPE (0 = all courses, 1-9/A)";

// Shows the status texts of the long loop on the error stream; the table itself goes to out.
class StatusProgress final : public Progress {
 public:
  explicit StatusProgress(std::ostream& err) : m_err(err) {}
  void SetMax(int) override {}
  void Step() override {}
  void Yield() override {}
  void SetStatusText(std::string_view text) override {
    if (!text.empty()) m_err << text << "\n";
  }

 private:
  std::ostream& m_err;
};

int RunVariants(CommandContext& context) {
  const auto& args = context.args;
  const bool build = args.size() == 1 && args[0] == "build";
  const bool rebuild = args.size() == 2 && args[0] == "rebuild";
  if (!build && !rebuild) return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);

  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  const auto writer = LockStore(context, "variants " + args[0]);
  if (!writer) return 1;
  LoadReferenceLists(program);
  const TrackVariantTable kijun(program);
  StatusProgress progress(context.err);
  const size_t before = program.TrackVariantList.Count();
  if (build) {
    kijun.BuildTrackVariants(program.TrackVariantList, progress);
    context.out << program.TrackVariantList.Count() << " days in "
                << TrackVariantFile(program).string() << " ("
                << program.TrackVariantList.Count() - before << " added)\n";
    return 0;
  }
  std::string scope = args[1];
  for (char& c : scope) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  kijun.RebuildTrackVariants(program.TrackVariantList, scope, progress);
  context.out << program.TrackVariantList.Count() << " days in "
              << TrackVariantFile(program).string() << " (rebuilt for "
              << (scope == "0" ? std::string("all courses") : "course " + scope) << ")\n";
  return 0;
}

const CommandRegistration kVariants{"variants", kUsage, RunVariants};

}  // namespace
}  // namespace kv::cli
