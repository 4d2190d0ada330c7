#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backtest/BetRules.h"
#include "backtest/RaceFigures.h"
#include "base/Progress.h"
#include "figures/MappedLines.h"

namespace kv {

// The index columns of the race card a backtest can rank by, each in the card's modes.
enum class IndexColumn {
  Ten,         // テン: TenIndexText
  Last,        // 上がり: LastIndexText
  Level,       // レベル: LevelText
  LevelHosei,  // 補正値: level x 1000 / Hosei
  Perf,        // 着指: PerfText
  PerfHosei,   // 着補: finishing index x 1000 / Hosei
  Loss,        // ロス: Hosei, the bracket's loss (lower is better; no modes)
};
enum class IndexMode { New, Max, Ave };

// What a backtest ranks the runners by: an index column in a mode, or, when Logic is above 0,
// that prediction logic of Ratio.txt (1-based, as the ratio editor numbers them; LogicScore.h),
// or, when Filter is 1, 2 or 3, the runners the user filters of category A, B or C pick, in
// horse-number order (FilterPicks.h).
struct ScoreSpec {
  IndexColumn Column = IndexColumn::Level;
  IndexMode Mode = IndexMode::Max;
  int Logic = 0;
  int Filter = 0;
};

// "A", "B" or "C" (either case) as ScoreSpec::Filter.
std::optional<int> ParseFilterCategory(std::string_view text);

// "COLUMN:MODE" with COLUMN one of テン, 上がり, レベル, 補正値, 着指, 着補, ロス (or ten, last,
// level, hosei, perf, perf-hosei, loss) and MODE New, Max or Ave (any case; ロス takes none).
std::optional<ScoreSpec> ParseScoreSpec(std::string_view text);
// "レベル Max", "ロス", "予想ロジック 3", "フィルター A" (UTF-8).
std::string ScoreName(const ScoreSpec& spec);
// The runner's value in that column and mode; 0 when it has none.
int64_t IndexScore(const RunnerFigures& runner, const ScoreSpec& spec);
// Horse numbers of the runners with a value, best first (ties by horse number).
std::vector<int> RankRunners(const RaceFigures& race, const ScoreSpec& spec);
// The same for scores given in Runners order: the runners scoring above 0, highest first.
std::vector<int> RankByScores(const RaceFigures& race, const std::vector<int64_t>& scores,
                              bool lowerIsBetter = false);

// The results of one rule over a run of races, in race order.
struct BetStats {
  int Races = 0;              // races with at least one ticket that was not refunded
  int Bets = 0;               // tickets bought and not refunded
  int Hits = 0;               // tickets that paid
  int Refunds = 0;            // tickets refunded (a scratched or excluded horse in them)
  int NoPayoutRaces = 0;      // races the rule would bet on that have no stored payouts
  long long Stake = 0;        // yen, 100 a ticket
  long long Return = 0;       // yen paid back
  int LongestLosingRun = 0;   // races in a row that paid nothing
  long long MaxDrawdown = 0;  // yen: the deepest fall of the running balance below its peak

  double HitRate() const { return Bets > 0 ? 100.0 * Hits / Bets : 0.0; }
  double ReturnRate() const {
    return Stake > 0 ? 100.0 * static_cast<double>(Return) / Stake : 0.0;
  }

  // Adds one race's tickets bought (not refunded), hits, stake and return.
  void AddRace(int bets, int hits, int refunds, long long returned);

 private:
  int m_losingRun = 0;
  long long m_balance = 0;
  long long m_peak = 0;
};

// The splits of a rule's results.
enum class Split { Surface, DistanceBand, Course, Class };
inline constexpr int kSplitCount = 4;
inline constexpr std::array<std::string_view, kSplitCount> kSplitCaptions{"馬場", "距離", "場",
                                                                          "クラス"};
// The key of a race in a split (UTF-8): 芝 / ダート / 障害; ～1400m, 1401～1800m, 1801～2200m,
// 2201m～; the course name; the class (condition) name.
std::string SplitKey(Split split, const RaceFigures& race);

struct RuleReport {
  BetRule Rule = BetRule::WinTop;
  BetStats Total;
  std::array<std::map<std::string, BetStats>, kSplitCount> Splits;
  // The running balance in yen (paid back less staked) after each race the rule bet on, in race
  // order; break-even is 0.
  std::vector<double> Curve;
};

struct BacktestOptions {
  std::filesystem::path DataDir;
  int FromYear = 0;
  int ToYear = 0;
  ScoreSpec Score;
  std::vector<BetRule> Rules;
  unsigned Threads = 0;  // the figures engine's workers (FiguresOptions)
  // The filter file of a filter score; empty: Data/Filter.txt of the store.
  std::filesystem::path FilterFile;
};

struct BacktestReport {
  std::string ScoreName;
  int FromYear = 0, ToYear = 0;
  int Races = 0;  // results races looked at
  std::vector<RuleReport> Rules;
  bool Cancelled = false;
  int ComputedYears = 0;  // years whose figures were computed rather than read from the cache
};

// Payout lines read once per payout file, in place where the file can be mapped.
class PayoutLines {
 public:
  explicit PayoutLines(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}
  // The payouts of a race; nullopt when none are stored. Throws KvError for an unreadable file.
  std::optional<RacePayouts> Of(const RaceFigures& race);

 private:
  struct FileLines {
    std::shared_ptr<const MappedLines> mapped;
    std::vector<std::string> read;  // of a file that could not be mapped (an empty one)
    std::string_view Line(size_t slot) const;
  };
  static FileLines Read(const std::filesystem::path& fileName);

  std::filesystem::path m_dataDir;
  std::unordered_map<int, FileLines> m_files;  // by year, course and meeting
};

// Adds one race to every rule's report (rules in `reports`, ranked runners given).
void BetRace(const RaceFigures& race, const std::vector<int>& ranked,
             const std::optional<RacePayouts>& payouts, std::vector<RuleReport>& reports);

// Ranks the runners of every results race from FromYear to ToYear by the score and follows every
// rule. A logic is read from Ratio.txt first (KvError when it is not there), a filter score's
// file likewise; a race in which the filters pick nobody is not bet on. The figures come from
// the figures engine (its cache for the years it holds, computed for the others). `progress` gets
// one step per meeting day; `cancelled` is asked between days.
BacktestReport RunBacktest(const BacktestOptions& options, Progress& progress,
                           const std::function<bool()>& cancelled = {});

}  // namespace kv
