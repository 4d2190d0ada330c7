// kelvane-cli flash YYYYMMDD SLOT RACE: the race card's "速報" for one race of a meeting day
// (SLOT = course column 1-3, RACE = race number 1-12) through the JV-Link stand-in over the source
// folder of `kelvane-cli link source`: the payout flash's message, or its eight labels as
// "caption<TAB>text" lines (a second line of a label after a TAB alone), exactly the texts the
// window shows, with today's date from the system clock and the system's currency form.

#include <ostream>
#include <string>
#include <string_view>

#include "base/SoftwareId.h"
#include "base/qt/QtSettingsStore.h"
#include "base/qt/SystemLocale.h"
#include "card/PayoutFlash.h"
#include "card/RealTime.h"
#include "cli/Command.h"
#include "cli/CommandDay.h"
#include "jvlink/FolderJvLink.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"

namespace kv::cli {

namespace {

constexpr const char* kUsage = "flash YYYYMMDD SLOT RACE";

bool ParseSmall(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 2 || !AllDigits(text)) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

// The lines of a CR LF text, each written after `first` (the first line) or `next`.
void PrintLines(std::ostream& out, std::string_view text, std::string_view first,
                std::string_view next) {
  bool firstLine = true;
  for (;;) {
    const size_t end = text.find("\r\n");
    out << (firstLine ? first : next) << text.substr(0, end) << "\n";
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 2);
    firstLine = false;
  }
}

void PrintFlash(std::ostream& out, const PayoutFlashContent& content) {
  if (!content.panelShown) {
    PrintLines(out, content.message, "", "");
    return;
  }
  for (size_t i = 0; i < content.labels.size(); ++i) {
    PrintLines(out, content.labels[i], std::string(kPayoutCaptions[i]) + "\t", "\t");
  }
}

int RunFlash(CommandContext& context) {
  int slot = 0, raceNo = 0;
  if (context.args.size() != 3 || !ParseSmall(context.args[1], 1, 3, slot) ||
      !ParseSmall(context.args[2], 1, 12, raceNo)) {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!LoadCommandDay(context, program, context.args[0])) return 1;
  const MeetingDay& day = program.CurrentMeetingDay;
  if (slot > static_cast<int>(day.Courses.size()) || day.Courses[static_cast<size_t>(slot - 1)]
                                                         .Races[static_cast<size_t>(raceNo - 1)]
                                                         .RaceNo.empty()) {
    context.err << "no race " << raceNo << " in course " << slot << "\n";
    return 1;
  }
  const MeetingRace& race =
      day.Courses[static_cast<size_t>(slot - 1)].Races[static_cast<size_t>(raceNo - 1)];

  QtSettingsStore settings;
  if (!settings.Open()) {
    context.err << "cannot open the settings " << kSettingsKeyPath << "\n";
    return 1;
  }
  FolderJvLink link(settings, JvCacheFolder(context.home));
  if (const int result = link.JVInit(kSoftwareId); result != jv::kOk) {
    context.err << "JVInitエラー:" << result << "\n";
    return 1;
  }
  FlashState state;
  NoProgress quiet;
  try {
    OpenFlash(link, program.DataDir, race, state, quiet);
  } catch (const KvError& error) {
    context.err << error.what() << "\n";
    return 1;
  }
  PrintFlash(context.out,
             PayoutFlash(state, TodayDigits(), kPayoutBaseWidth, SystemCurrencyFormat()));
  link.JVClose();
  return 0;
}

const CommandRegistration kFlash{"flash", kUsage, RunFlash};

}  // namespace
}  // namespace kv::cli
