// The backtest over the imported sample: betting every runner to win returns exactly the win
// payouts the sample delivered, for 100 yen per starter.

#include <gtest/gtest.h>

#include <string>

#include "SampleStore.h"
#include "backtest/Backtest.h"
#include "base/Progress.h"

namespace kv::integration {
namespace {

TEST(BacktestSample, EveryStarterToWinReturnsTheStoredWinPayouts) {
  const SampleStore& sample = SharedSampleStore();
  ASSERT_EQ(sample.Problem(), "");
  // A copy: the backtest writes its figure cache under Data/, the shared store stays as imported.
  TempDir home;
  fs::copy(sample.DataDir(), home.path(), fs::copy_options::recursive);

  long long winYen = 0, starters = 0, refunded = 0;
  const auto payouts = SourceRecords(sample, "HR", '2');
  const auto runners = SourceRecords(sample, "SE", '7');
  for (const auto& [raceKey, records] : payouts) {
    const std::string& hr = records.back();
    for (size_t i = 0; i < 3; ++i) {
      if (AllDigitText(Cut(hr, 103 + 13 * i, 2)) && Cut(hr, 103 + 13 * i, 2) != "00") {
        winYen += Number(hr, 105 + 13 * i, 9);
      }
    }
    for (const std::string& runner : runners.at(raceKey)) {
      const bool scratched = Cut(hr, 58 + static_cast<size_t>(Number(runner, 29, 2)), 1) == "1";
      scratched ? ++refunded : ++starters;
    }
  }
  ASSERT_GT(winYen, 0);
  ASSERT_GT(refunded, 0) << "the sample scratches runners now and then";

  BacktestOptions options;
  options.DataDir = home.path();
  options.FromYear = SampleStore::kFirstYear;
  options.ToYear = SampleStore::kFirstYear;
  options.Rules = {BetRule::WinEveryRunner, BetRule::WinTop};
  NoProgress quiet;
  const BacktestReport report = RunBacktest(options, quiet);
  const BetStats& all = report.Rules[0].Total;
  EXPECT_EQ(report.Races, static_cast<int>(payouts.size()));
  EXPECT_EQ(all.NoPayoutRaces, 0);
  EXPECT_EQ(all.Return, winYen);
  EXPECT_EQ(all.Stake, 100 * starters);
  EXPECT_EQ(all.Refunds, refunded);
  // The top pick by level needs figures: the sample's runners have them after their debut.
  EXPECT_GT(report.Rules[1].Total.Bets, report.Races / 2);
  EXPECT_GT(report.Rules[1].Total.Hits, 0);
}

}  // namespace
}  // namespace kv::integration
