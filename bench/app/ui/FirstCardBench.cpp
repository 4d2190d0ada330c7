// The desktop's first action on a filed store: `kelvane` started as the user starts it (Qt's
// offscreen platform, every feature installed, the first show handled), a meeting day chosen, and
// then the first race card opened up to its first paint, which is what is timed. Each run is a
// fresh process, so the card pays for everything it is the first to read. The runs take turns
// with runs whose start also held the whole position data in memory (the start-up load of earlier
// versions), so that the two ways of finding a race's positions are compared in the same minute,
// and with runs on the store without its kept line spans (Data/Cache/Lines*.kvl removed before the
// start), whose card walks every results file it reads and keeps their spans for the next start.
// Prints min / median of each, the same for what the message loop does right after the paint (the
// spans kept), and the ratios of the medians.
//
//   bench_FirstCardBench [--store HOME] [--day YYYYMMDD] [--slot 1-3] [--race 1-12] [--runs N]
//
// HOME is a data folder with a filed store (default /tmp/kelvane-reader-bench/home, the store of
// bench_ReaderBench); the day defaults to 20261220, course column 1, race 11.

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "app/Features.h"
#include "app/MainWindow.h"
#include "base/qt/QtSettingsStore.h"
#include "base/ui/AppFont.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "meetings/MeetingDay.h"
#include "meetings/MeetingLoad.h"
#include "meetings/MeetingSelection.h"
#include "reftimes/ReferenceLists.h"
#include "store/EntriesFiles.h"
#include "store/JvRecord.h"
#include "store/LineSpansFile.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path store = "/tmp/kelvane-reader-bench/home";
  std::string day = "20261220";
  int slot = 1;
  int race = 11;
  int runs = 9;
};

// The day as the meeting selection hands it to the meeting window; false when the store lacks it.
bool ChooseDay(kv::ProgramContext& context, const std::string& date) {
  std::vector<std::string> days;
  kv::EntriesFiles(context.DataDir).ListMeetingDays(days, date.substr(0, 4));
  days = kv::NewestFirst(std::move(days));
  kv::MeetingDay& day = context.CurrentMeetingDay;
  for (size_t i = 0; i < days.size(); ++i) {
    if (kv::Field(days[i], 1, 8) != date) continue;
    day.Line = days[i];
    day.ListLength = static_cast<int>(days.size());
    day.ListPos = static_cast<int>(i);
  }
  if (day.Line.empty()) return false;
  kv::ParseMeetingDay(day);
  kv::LoadMeetingDay(context.DataDir, day);
  return true;
}

// One start and first card; prints the card's milliseconds. `holdPositions`: the start also
// loads the whole position data, as earlier versions did.
int FirstCard(int argc, char** argv, const Options& options, bool holdPositions) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(kv::ProgramFont());
  kv::MainWindow main(std::make_unique<kv::QtSettingsStore>(), options.store / "user",
                      options.store);
  kv::CardWindows cards(main);
  kv::InstallFeatures(main, cards);
  main.show();
  QApplication::processEvents();
  kv::ProgramContext& context = main.Context();
  if (holdPositions) kv::LoadPositionList(context);
  if (!ChooseDay(context, options.day)) return 2;
  const auto begin = std::chrono::steady_clock::now();
  kv::RaceCardWindow* card = cards.Open(options.slot - 1, options.race);
  if (card == nullptr) return 3;
  const QPixmap firstPaint = card->grab();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  // What the message loop does next, also timed: the card keeps the line spans it walked.
  const auto painted = std::chrono::steady_clock::now();
  QApplication::processEvents();
  const double after =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - painted).count();
  std::printf("%.3f %.3f\n", firstPaint.isNull() ? -1.0 : ms, after);
  return 0;
}

Options ParseOptions(int argc, char** argv, int first) {
  Options options;
  for (int i = first; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--store") options.store = argv[i + 1];
    if (flag == "--day") options.day = argv[i + 1];
    if (flag == "--slot") options.slot = std::clamp(std::atoi(argv[i + 1]), 1, 3);
    if (flag == "--race") options.race = std::clamp(std::atoi(argv[i + 1]), 1, 12);
    if (flag == "--runs") options.runs = std::max(1, std::atoi(argv[i + 1]));
  }
  return options;
}

// The spans files of every year: derived data, which the next card makes again.
void RemoveLineSpans(const fs::path& cache) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(cache, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("Lines") && entry.path().extension() == ".kvl") fs::remove(entry, error);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // --child load|lookup followed by the options.
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    return FirstCard(1, argv, ParseOptions(argc, argv, 3), std::strcmp(argv[2], "load") == 0);
  }
  const Options options = ParseOptions(argc, argv, 1);
  const fs::path work =
      fs::temp_directory_path() / ("kelvane-first-card-" + std::to_string(getpid()));
  fs::create_directories(work);
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  const std::string self = fs::canonical("/proc/self/exe").string();
  struct Way {
    const char* name;
    const char* mode;
    bool withoutSpans;
    std::vector<double> ms;
    std::vector<double> afterMs;
  };
  std::vector<Way> ways{{"no line spans kept (removed before the start)", "lookup", true, {}, {}},
                        {"races looked up in position.dat", "lookup", false, {}, {}},
                        {"whole position data held from the start", "load", false, {}, {}}};
  const std::string out = (work / "card-ms.txt").string();
  for (int run = 0; run < options.runs + 1; ++run) {
    for (Way& way : ways) {
      if (way.withoutSpans)
        RemoveLineSpans(kv::LineSpansFileOf(options.store, "0000").parent_path());
      const bench::Run result = bench::Spawn(
          {self, "--child", way.mode, "--store", options.store.string(), "--day", options.day,
           "--slot", std::to_string(options.slot), "--race", std::to_string(options.race)},
          {}, out);
      double ms = -1;
      double afterMs = -1;
      std::ifstream(out) >> ms >> afterMs;
      if (result.status != 0 || ms < 0) {
        std::fprintf(stderr, "first card (%s) ended with status %d\n", way.mode, result.status);
        fs::remove_all(work);
        return 1;
      }
      // The first round only warms the page cache.
      if (run > 0) {
        way.ms.push_back(ms);
        way.afterMs.push_back(afterMs);
      }
    }
  }
  fs::remove_all(work);
  std::printf(
      "first card %s %d %d, %d runs each\n\n| way | ms min / median | after the paint "
      "|\n|---|---|---|\n",
      options.day.c_str(), options.slot, options.race, options.runs);
  for (const Way& way : ways) {
    std::printf("| %s | %s | %s |\n", way.name, bench::MinMedian(way.ms, "%.1f / %.1f").c_str(),
                bench::MinMedian(way.afterMs, "%.1f / %.1f").c_str());
  }
  std::printf("\nlooked up / held (medians): %.2f\n", Median(ways[1].ms) / Median(ways[2].ms));
  std::printf("no spans kept / spans kept (medians): %.2f\n",
              Median(ways[0].ms) / Median(ways[1].ms));
  return 0;
}
