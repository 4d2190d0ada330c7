// kelvane-cli records show: the record times and the standard three-furlong times per course
// layout, as the store keeps them in Data/record.dat and Data/Furlong.dat.

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "base/CodeTables.h"
#include "cli/Command.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "store/JvRecord.h"

namespace kv::cli {
namespace {

constexpr const char* kUsage = "records show";

// "05240011" -> "05240011  東京  2400m  track 11"
std::string LayoutText(std::string_view key) {
  // Field positions count from 1 and the key has fixed widths: course code in bytes 1 to 2,
  // distance in 3 to 6, track code in 7 to 8.
  std::string text(key);
  text += "  " + CourseName(Field(key, 1, 2));
  text += "  " + std::to_string(FieldInt(key, 3, 4)) + "m";
  text += "  track " + std::string(Field(key, 7, 2));
  return text;
}

// Tenths of a second as m:ss.t, or "-" for none.
std::string TimeText(int tenths) {
  // Zero stands for a layout without a time, so it must not be printed as 0:00.0.
  if (tenths <= 0) return "-";
  char text[32];
  // 1534 tenths give 1534 / 600 = 2 minutes, 334 / 10 = 33 seconds and a last digit of 4: 2:33.4.
  // The %02d keeps 1:05.0 from becoming 1:5.0.
  std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths % 600 / 10, tenths % 10);
  return text;
}

// Three-furlong times are shown in plain seconds without a minutes part: 345 becomes 34.5 and 612
// becomes 61.2.
std::string FurlongText(int tenths) {
  if (tenths <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
  return text;
}

// Only reads and prints, so it takes no writer lock. UseStore has to come before the loading
// because it sets the data folder on program.
int RunRecords(CommandContext& context) {
  if (context.args.size() != 1 || context.args[0] != "show") {
    return UsageError(context, std::string("usage: kelvane-cli ") + kUsage);
  }
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  LoadReferenceTimes(program);

  context.out << "レコードタイム (" << RecordTimeFile(program).string()
              << "): " << program.RecordTimeList.Count() << "\n";
  for (const auto& entry : program.RecordTimeList.Lines()) {
    const std::string_view key = NameValueList::NameOf(entry);
    context.out << LayoutText(key) << "  " << TimeText(RecordTenths(program.RecordTimeList, key))
                << "\n";
  }
  context.out << "\n基準３Ｆタイム (" << FurlongStdFile(program).string()
              << "): " << program.FurlongStdList.Count() << "\n";
  for (const auto& entry : program.FurlongStdList.Lines()) {
    const std::string_view key = NameValueList::NameOf(entry);
    // One lookup gives both halves of the standard; each is tested for "none" on its own, so a
    // line can show a time beside a "-".
    const FurlongStandard standard = StandardTimes(program.FurlongStdList, key);
    context.out << LayoutText(key) << "  テン " << FurlongText(standard.early) << "  上がり "
                << FurlongText(standard.late) << "\n";
  }
  return 0;
}

const CommandRegistration kRecords{"records", kUsage, RunRecords};

}  // namespace
}  // namespace kv::cli
