// kelvane-cli sample: writes the synthetic JV-Data sample (a JV-Link source folder, Position.dat
// and LastPos.dat) that the demo, the integration tests and the benchmarks run on.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "base/Progress.h"
#include "cli/Command.h"
#include "meetings/MeetingSelection.h"
#include "platform/Terminal.h"
#include "sample/SampleGenerator.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage =
    "sample --out DIR [--first-year Y] [--years N] [--seed S] [--weeks W]";

// Accepts a number only if it takes up the whole text: for "12x" from_chars succeeds with 12 but
// stops before the x, so the result is nullopt. Empty text, a leading space or plus sign, and a
// value too large for the type are refused as well.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A one-line bar on the error stream, redrawn per race weekend; nothing when the output goes to
// a file or a pipe.
class TerminalProgress final : public Progress {
 public:
  explicit TerminalProgress(std::ostream& out) : m_out(out), m_draw(StdoutIsTerminal()) {}
  // The bar is redrawn without a line break, so the destructor ends its line; if no bar was drawn,
  // nothing is printed.
  ~TerminalProgress() override {
    if (m_draw && m_position > 0) m_out << "\n";
  }
  void SetMax(int max) override { m_max = max; }
  void Step() override {
    ++m_position;
    if (!m_draw) return;
    const int width = 40;
    // With 13 of 52 weekends done, 13 * 40 / 52 fills 10 of the 40 cells. A maximum of 0 shows a
    // full bar and avoids the division. The position must not pass the maximum, since width -
    // filled is used as an unsigned length.
    const int filled = m_max > 0 ? m_position * width / m_max : width;
    // The carriage return goes back to the start of the line to overwrite the last bar, and the
    // flush is needed because no newline follows.
    m_out << "\r[" << std::string(static_cast<size_t>(filled), '#')
          << std::string(static_cast<size_t>(width - filled), ' ') << "] " << m_position << "/"
          << m_max << " weekends (" << m_status << ")" << std::flush;
  }
  void Yield() override {}
  // Keeps a copy, as the text is used by later steps when the caller's view may be gone.
  void SetStatusText(std::string_view text) override { m_status = text; }

 private:
  std::ostream& m_out;
  bool m_draw;
  std::string m_status;
  int m_max = 0;
  int m_position = 0;
};

int RunSample(CommandContext& context) {
  SampleOptions options;
  std::optional<int> firstYear;
  bool haveOut = false;
  const auto& args = context.args;
  // Options come as name and value pairs, so a name at the end without a value is a usage error.
  // When an option is repeated, the last value wins.
  for (size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size())
      return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    if (name == "--out") {
      options.out = value;
      haveOut = true;
      continue;
    }
    bool ok = true;
    if (name == "--seed") {
      // The seed is parsed as 64-bit unsigned, apart from the int options, so that its full range
      // can be given; a minus sign is refused.
      const auto seed = ParseNumber<uint64_t>(value);
      ok = seed.has_value();
      if (ok) options.seed = *seed;
    } else {
      const auto number = ParseNumber<int>(value);
      ok = number.has_value();
      if (!ok) return UsageError(context, name + " needs a number");
      if (name == "--first-year") {
        firstYear = *number;
      } else if (name == "--years") {
        options.years = *number;
      } else if (name == "--weeks") {
        options.weeks = *number;
      } else {
        return UsageError(context, "unknown option " + name);
      }
    }
    if (!ok) return UsageError(context, name + " needs a number");
  }
  if (!haveOut) return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  // Resolved after the loop because the default depends on --years, which may stand anywhere among
  // the arguments.
  options.firstYear = firstYear.value_or(DefaultFirstYear(options.years, CurrentYear()));
  // The range includes both ends: 3 years from 2020 end in 2022. A single season prints without
  // the dash.
  const int lastYear = options.firstYear + options.years - 1;
  context.out << "seasons " << options.firstYear;
  if (lastYear != options.firstYear) context.out << "–" << lastYear;
  context.out << "\n" << std::flush;

  const auto started = std::chrono::steady_clock::now();
  SampleSummary summary;
  {
    // The inner block ends the progress object before the summary is printed, so the line break
    // from its destructor comes first.
    TerminalProgress progress(context.err);
    summary = GenerateSample(options, progress);
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
  // Size and time are cut, not rounded: 12.37 s becomes 123 tenths and prints as 12.3, and a
  // sample under one MiB shows as 0 MiB.
  context.out << "sample written to " << options.out.string() << "\n"
              << "  results " << summary.firstDay << " to " << summary.lastDay << ": "
              << summary.raceDays << " race days, " << summary.races << " races, "
              << summary.runners << " runners, " << summary.positionRaces
              << " races with position data, " << summary.newRecords << " new course records\n"
              << "  coming race days: " << summary.drawnDay << " (drawn, with real-time data), "
              << summary.undrawnDay << " (not drawn)\n"
              << "  " << summary.files << " files, " << summary.bytes / (1024 * 1024) << " MiB in "
              << static_cast<long long>(seconds.count() * 10) / 10.0 << " s\n";
  return 0;
}

const CommandRegistration kSample{"sample", kUsage, RunSample};

}  // namespace
}  // namespace kv::cli
