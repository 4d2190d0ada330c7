// The desktop's start as a user sees it: `kelvane` on Qt's offscreen platform, from the process
// start to the main window shown with every feature installed and the events of its first show
// handled, on an empty store and on a many-season one, one fresh process per run, the two taking
// turns. Prints min / median wall time and peak memory of each and the ratio of the medians.
//
//   bench_StartBench [--store HOME] [--work DIR] [--runs N]
//
// HOME is a data folder with a filed store (default /tmp/kelvane-reader-bench/home, the store of
// bench_ReaderBench); the empty store is made under the work folder (default
// /tmp/kelvane-start-bench).

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "app/Features.h"
#include "app/MainWindow.h"
#include "base/qt/QtSettingsStore.h"
#include "base/ui/AppFont.h"
#include "card/ui/CardWindows.h"

namespace {

namespace fs = std::filesystem;

// What `kelvane` does up to its event loop, then the events of the first show, then the end.
int StartOnce(int argc, char** argv, const fs::path& home) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(kv::ProgramFont());
  kv::MainWindow main(std::make_unique<kv::QtSettingsStore>(), home / "user", home);
  kv::CardWindows cards(main);
  kv::InstallFeatures(main, cards);
  main.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return StartOnce(1, argv, argv[2]);
  fs::path store = "/tmp/kelvane-reader-bench/home";
  fs::path work = "/tmp/kelvane-start-bench";
  int runs = 9;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--store") store = argv[i + 1];
    if (flag == "--work") work = argv[i + 1];
    if (flag == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  fs::create_directories(work / "empty");
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  const std::string self = fs::canonical("/proc/self/exe").string();
  struct Home {
    const char* name;
    fs::path path;
    std::vector<double> seconds, peaks;
  };
  std::vector<Home> homes{{"empty store", work / "empty", {}, {}}, {"filed store", store, {}, {}}};
  for (int run = 0; run < runs + 1; ++run) {
    for (Home& home : homes) {
      const bench::Run result = bench::Spawn({self, "--child", home.path.string()});
      if (result.status != 0) {
        std::fprintf(stderr, "start on %s ended with status %d\n", home.name, result.status);
        return 1;
      }
      // The first round only warms the page cache.
      if (run == 0) continue;
      home.seconds.push_back(result.seconds);
      home.peaks.push_back(result.peakMiB);
    }
  }
  std::printf(
      "%d runs each\n\n| store | wall s min / median | peak MiB min / median |\n|---|---|---|\n",
      runs);
  for (const Home& home : homes) {
    std::printf("| %s (%s) | %s | %s |\n", home.name, home.path.c_str(),
                bench::MinMedian(home.seconds, "%.3f / %.3f").c_str(),
                bench::MinMedian(home.peaks, "%.0f / %.0f").c_str());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("\nfiled / empty (medians): %.2f\n",
              median(homes[1].seconds) / median(homes[0].seconds));
  return 0;
}
