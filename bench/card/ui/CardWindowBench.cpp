// The race card window on a generated many-season store (see CardBenchStore.h): opening a card of
// 18 runners with full careers, cold (a fresh read cache, runs not yet gathered) and warm (the
// same card opened again on the loaded day), each up to its first paint; then the mode and pace
// switches, which only cut the runners' stored texts, and one repaint of the grid.
//
// Run: bench_CardWindowBench [YEARS [FOLDER]]   (default 18 years in /tmp/kelvane-card-bench-YEARS,
// the store of bench_CardBench, written on the first run and reused afterwards). Needs no display:
// it runs on Qt's offscreen platform.

#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "card/CardBenchStore.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardGrid.h"
#include "card/ui/RaceCardWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-44s %4zu times: median %7.3f ms, max %7.3f ms\n", what, times.size(),
              times[times.size() / 2], times.back());
}

// Every race of the day made an 18-runner field: its own runners, then runners of the day's other
// races (each with its own career) at horse numbers 15-18.
void FillTo18(kv::MeetingDay& day) {
  std::vector<kv::RaceRunner> spares;
  for (const auto& course : day.Courses) {
    for (const auto& race : course.Races) {
      for (const auto& horse : *race.Horses) {
        if (!horse.RawLine.empty()) spares.push_back(horse);
      }
    }
  }
  size_t next = 0;
  for (auto& course : day.Courses) {
    for (auto& race : course.Races) {
      auto horses = std::make_shared<std::vector<kv::RaceRunner>>(*race.Horses);
      while (horses->size() < 18) {
        kv::RaceRunner extra = spares[next++ % spares.size()];
        extra.Umaban = static_cast<int32_t>(horses->size()) + 1;
        extra.Waku = (extra.Umaban + 1) / 2 > 8 ? 8 : (extra.Umaban + 1) / 2;
        horses->push_back(extra);
      }
      race.Horses = horses;
    }
  }
}

kv::RaceCardWindow* OpenAndPaint(kv::CardWindows& cards, int course, int raceNo) {
  kv::RaceCardWindow* card = cards.Open(course, raceNo);
  const QPixmap firstPaint = card->grab();
  (void)firstPaint;
  return card;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int years = argc > 1 ? std::atoi(argv[1]) : 18;
  const std::string folder =
      argc > 2 ? argv[2] : "/tmp/kelvane-card-bench-" + std::to_string(years);
  kv::ProgramContext store;
  const kv::cardbench::BenchDay day = kv::cardbench::OpenBenchStore(folder, years, store);

  kv::MainWindow main(std::make_unique<kv::MemorySettingsStore>(), store.UserDir, store.DataDir);
  main.resize(1000, 700);
  main.show();
  kv::ProgramContext& context = main.Context();
  context.PositionIndex = store.PositionIndex;
  context.RecordTimeList = store.RecordTimeList;
  context.FurlongStdList = store.FurlongStdList;
  context.TrackVariantList = store.TrackVariantList;
  kv::cardbench::FillBenchDay(context, day);
  FillTo18(context.CurrentMeetingDay);
  std::printf("store of %d years at %s, newest day %s\n", years, folder.c_str(), day.date.c_str());

  std::vector<double> cold, warm, modes, paints;
  const int courses = static_cast<int>(context.CurrentMeetingDay.Courses.size());
  for (int course = 0; course < courses; ++course) {
    for (int raceNo = 1; raceNo <= 12; ++raceNo) {
      kv::CardWindows cards(main);  // a fresh read cache: nothing read yet
      auto begin = Clock::now();
      kv::RaceCardWindow* card = OpenAndPaint(cards, course, raceNo);
      cold.push_back(Ms(Clock::now() - begin));
      card->parentWidget()->close();
      QApplication::processEvents();

      begin = Clock::now();
      card = OpenAndPaint(cards, course, raceNo);
      warm.push_back(Ms(Clock::now() - begin));

      auto* grid = card->findChild<kv::RaceCardGrid*>(QStringLiteral("SyutubaGrid"));
      for (const char* name : {"Max", "Ave", "A", "New", "T"}) {
        auto* button = card->findChild<QPushButton*>(QString::fromLatin1(name));
        begin = Clock::now();
        button->click();
        modes.push_back(Ms(Clock::now() - begin));
        begin = Clock::now();
        grid->repaint();
        paints.push_back(Ms(Clock::now() - begin));
      }
      card->parentWidget()->close();
      QApplication::processEvents();
    }
  }
  Report("open cold (build + first paint)", cold);
  Report("open warm (build + first paint)", warm);
  Report("mode or pace switch (texts cut, no paint)", modes);
  Report("grid repaint after a switch", paints);
  return 0;
}
