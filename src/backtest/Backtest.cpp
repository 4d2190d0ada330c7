/*
 * Replays stored race days and counts what betting rules would have staked and won on them.
 * RunBacktest lets the figures engine hand over one day at a time and gets a list of horse numbers
 * for each race from a figure column, a stored logic or a user filter. BetRace turns that list
 * into tickets for every rule, settles them against the race's payout line and adds the outcome to
 * the rule's total and splits. PayoutLines keeps the payout files it has opened, so that the races
 * of one meeting share a file.
 */
#include "backtest/Backtest.h"

#include <algorithm>
#include <cctype>

#include "backtest/FilterPicks.h"
#include "backtest/LogicScore.h"
#include "base/CodeTables.h"
#include "base/ProgramContext.h"
#include "figures/FiguresEngine.h"
#include "platform/FileLayer.h"
#include "platform/ShiftJis.h"
#include "reftimes/ReferenceLists.h"
#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

// ParseScoreSpec accepts either name and ScoreName prints the Japanese one. The ASCII name must be
// lower case here, because input is lowered before it is compared.
struct ColumnName {
  IndexColumn Column;
  std::string_view Japanese;
  std::string_view Ascii;
};
constexpr std::array<ColumnName, 7> kColumns{{
    {IndexColumn::Ten, "テン", "ten"},
    {IndexColumn::Last, "上がり", "last"},
    {IndexColumn::Level, "レベル", "level"},
    {IndexColumn::LevelHosei, "補正値", "hosei"},
    {IndexColumn::Perf, "着指", "perf"},
    {IndexColumn::PerfHosei, "着補", "perf-hosei"},
    {IndexColumn::Loss, "ロス", "loss"},
}};
// The position in this array is the IndexMode value: one function casts the index to the enum,
// another indexes with the enum. The order must therefore follow the enum.
constexpr std::array<std::string_view, 3> kModes{"New", "Max", "Ave"};

// Works byte by byte; the cast to unsigned char is needed because `tolower` is undefined for
// negative values, which UTF-8 bytes can be as plain char.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Four digits of a figure text at 1-based `pos`, as the CSV batch reads them.
int64_t Slot(std::string_view text, size_t pos) { return FieldInt(text, pos, 4); }

// Multiplies before dividing to keep the digits: 50 with a hosei of 400 gives 125, where 50 / 400
// alone would be 0. A hosei below 1 gives 0, which avoids a division by zero and keeps the runner
// out of the ranking.
int64_t PerMille(int64_t value, int32_t hosei) { return hosei < 1 ? 0 : value * 1000 / hosei; }

// A logic's stored name without the blanks that pad it.
std::string TrimmedName(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

// Reads "column:mode", for example "ten:max" as column Ten with the second mode. Without a colon
// the whole text is the column and the mode is empty, which is valid for Loss alone. An unknown
// column or mode gives nullopt.
std::optional<ScoreSpec> ParseScoreSpec(std::string_view text) {
  const size_t colon = text.find(':');
  const std::string_view column = text.substr(0, colon);
  const std::string mode =
      colon == std::string_view::npos ? std::string() : Lower(text.substr(colon + 1));
  ScoreSpec spec;
  bool found = false;
  for (const ColumnName& name : kColumns) {
    if (column == name.Japanese || Lower(column) == name.Ascii) {
      spec.Column = name.Column;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  // Loss takes no mode because IndexScore reads it straight from the runner's Hosei, which has a
  // single value.
  if (spec.Column == IndexColumn::Loss) {
    if (!mode.empty()) return std::nullopt;
    return spec;
  }
  for (size_t i = 0; i < kModes.size(); ++i) {
    if (mode == Lower(kModes[i])) {
      spec.Mode = static_cast<IndexMode>(i);
      return spec;
    }
  }
  return std::nullopt;
}

// Ignores case and counts from 1, so "b" gives 2; 0 remains free to mean that no filter is chosen.
std::optional<int> ParseFilterCategory(std::string_view text) {
  if (text.size() != 1) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'C') return std::nullopt;
  return letter - 'A' + 1;
}

// A filter goes before a logic and a logic before a column, the same precedence RunBacktest uses
// when it picks horses. Filter 2 reads "フィルター B".
std::string ScoreName(const ScoreSpec& spec) {
  if (spec.Filter > 0)
    return "フィルター " + std::string(1, static_cast<char>('A' + spec.Filter - 1));
  if (spec.Logic > 0) return "予想ロジック " + std::to_string(spec.Logic);
  for (const ColumnName& name : kColumns) {
    if (name.Column != spec.Column) continue;
    if (spec.Column == IndexColumn::Loss) return std::string(name.Japanese);
    return std::string(name.Japanese) + " " + std::string(kModes[static_cast<size_t>(spec.Mode)]);
  }
  return "";
}

int64_t IndexScore(const RunnerFigures& runner, const ScoreSpec& spec) {
  // Each mode takes four characters of the figure text, so the 1-based start is 1, 5 or 9 for New,
  // Max and Ave. PerfText is read one character later, at 2, 6 or 10.
  const size_t slot = 1 + 4 * static_cast<size_t>(spec.Mode);
  switch (spec.Column) {
    case IndexColumn::Ten:
      return Slot(runner.TenIndexText, slot);
    case IndexColumn::Last:
      return Slot(runner.LastIndexText, slot);
    case IndexColumn::Level:
      return Slot(runner.LevelText, slot);
    case IndexColumn::LevelHosei:
      return PerMille(Slot(runner.LevelText, slot), runner.Hosei);
    case IndexColumn::Perf:
      return Slot(runner.PerfText, slot + 1);
    case IndexColumn::PerfHosei:
      return PerMille(Slot(runner.PerfText, slot + 1), runner.Hosei);
    case IndexColumn::Loss:
      return runner.Hosei;
  }
  return 0;
}

std::vector<int> RankRunners(const RaceFigures& race, const ScoreSpec& spec) {
  std::vector<int64_t> scores;
  // Scores are kept in the order of `race.Runners`, since RankByScores pairs the two lists by
  // position.
  for (const RunnerFigures& runner : race.Runners) scores.push_back(IndexScore(runner, spec));
  return RankByScores(race, scores, spec.Column == IndexColumn::Loss);
}

std::vector<int> RankByScores(const RaceFigures& race, const std::vector<int64_t>& scores,
                              bool lowerIsBetter) {
  // Returns horse numbers, best first. Scores of 0 or less count as no score and drop out, and
  // ties go to the lower horse number. Scores 0, 120, 95, 120 for horses 1 to 4 give 2, 4, 3, or
  // 3, 2, 4 when lower is better.
  std::vector<std::pair<int64_t, int>> scored;
  for (size_t i = 0; i < race.Runners.size() && i < scores.size(); ++i) {
    if (scores[i] > 0) scored.emplace_back(scores[i], race.Runners[i].Umaban);
  }
  std::stable_sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return lowerIsBetter ? a.first < b.first : a.first > b.first;
    return a.second < b.second;
  });
  std::vector<int> ranked;
  for (const auto& entry : scored) ranked.push_back(entry.second);
  return ranked;
}

void BetStats::AddRace(int bets, int hits, int refunds, long long returned) {
  // Refunds count even when every ticket was refunded; such a race then adds no stake, does not
  // count as a race and leaves the losing run as it was.
  Refunds += refunds;
  if (bets == 0) return;
  ++Races;
  Bets += bets;
  Hits += hits;
  Stake += 100LL * bets;
  Return += returned;
  // Any return ends the losing run, even one below the stake: 240 yen back on three tickets resets
  // it although the balance falls by 60.
  m_losingRun = returned > 0 ? 0 : m_losingRun + 1;
  LongestLosingRun = std::max(LongestLosingRun, m_losingRun);
  // The drawdown is the deepest fall below the highest balance so far. From a peak of 250, two
  // lost single-ticket races lead to 50 and a drawdown of 200.
  m_balance += returned - 100LL * bets;
  m_peak = std::max(m_peak, m_balance);
  MaxDrawdown = std::max(MaxDrawdown, m_peak - m_balance);
}

// Gives the text under which a race is counted in one split. The upper limits of the distance
// bands are inclusive, so 1400 m falls in the first band and 1401 m in the second.
std::string SplitKey(Split split, const RaceFigures& race) {
  switch (split) {
    case Split::Surface:
      if (race.TrackCode >= 10 && race.TrackCode <= 22) return "芝";
      if (race.TrackCode >= 23 && race.TrackCode <= 29) return "ダート";
      return "障害";
    case Split::DistanceBand:
      if (race.Distance <= 1400) return "～1400m";
      if (race.Distance <= 1800) return "1401～1800m";
      if (race.Distance <= 2200) return "1801～2200m";
      return "2201m～";
    case Split::Course: {
      // Without a name the raw code becomes the key, so that races of different unnamed codes are
      // not lumped together; the class split does the same.
      const std::string name = CourseName(race.CourseCode);
      return name.empty() ? race.CourseCode : name;
    }
    case Split::Class: {
      const std::string name = ConditionName(race.ClassCode);
      return name.empty() ? race.ClassCode : name;
    }
  }
  return "";
}

// The mapped file is preferred over the lines read. The view points into this object's storage and
// must not outlive it; a slot past the lines read gives an empty view.
std::string_view PayoutLines::FileLines::Line(size_t slot) const {
  if (mapped) return mapped->Line(slot);
  return slot < read.size() ? std::string_view(read[slot]) : std::string_view();
}

PayoutLines::FileLines PayoutLines::Read(const std::filesystem::path& fileName) {
  FileLines lines;
  const std::filesystem::path file = WithDat(fileName);
  if (Files().Info(file).kind == PathKind::File) lines.mapped = MappedLines::Open(file);
  // A file that is missing or cannot be mapped is read the store's way, which says why it cannot.
  if (!lines.mapped) lines.read = ReadPayoutLines(fileName);
  return lines;
}

std::optional<RacePayouts> PayoutLines::Of(const RaceFigures& race) {
  const std::string_view year = std::string_view(race.Date).substr(0, 4);
  const int course = FieldInt(race.CourseCode, 1, 2);
  const size_t slot = PayoutSlot(race.Nichi, race.RaceNo);
  // The parts PayoutFileNameOf accepts name one file each: they key the files read.
  if (year.size() != 4 || !AllDigits(year) || course < 1 || course > 10 || race.Kai < 1 ||
      race.Kai > 99 || slot == std::string::npos) {
    return std::nullopt;
  }
  // Year, course and meeting number side by side: 2023, course 5, Kai 3 gives 20230503. The checks
  // above hold course and Kai below 100, so two meetings cannot share a key.
  const int key = (FieldInt(year, 1, 4) * 100 + course) * 100 + race.Kai;
  auto found = m_files.find(key);
  if (found == m_files.end()) {
    const std::optional<std::filesystem::path> name =
        PayoutFileNameOf(m_dataDir, year, course, race.Kai);
    // An empty entry is stored when there is no file name, so later races of that meeting do not
    // look for it again.
    found = m_files.emplace(key, name ? Read(*name) : FileLines{}).first;
  }
  const std::string_view line = found->second.Line(slot);
  // A slot of the same meeting day and race always belongs to this race; the key makes sure.
  if (Field(line, 12, 16) != race.RaceKey) return std::nullopt;
  return ParsePayouts(line);
}

void BetRace(const RaceFigures& race, const std::vector<int>& ranked,
             const std::optional<RacePayouts>& payouts, std::vector<RuleReport>& reports) {
  for (RuleReport& report : reports) {
    const std::vector<Ticket> tickets = TicketsOf(report.Rule, ranked, race);
    // A rule that makes no ticket from this ranking leaves its report untouched.
    if (tickets.empty()) continue;
    const BetType type = InfoOf(report.Rule).Type;
    // A race without payouts for this bet type is counted apart instead of as a loss, so gaps in
    // the data do not change stake or return.
    if (!payouts || payouts->Paid[static_cast<size_t>(type)].empty()) {
      ++report.Total.NoPayoutRaces;
      for (auto& split : report.Splits) {
        // The split's position in the array is its Split value, so the array must follow the order
        // of the enum.
        ++split[SplitKey(static_cast<Split>(&split - report.Splits.data()), race)].NoPayoutRaces;
      }
      continue;
    }
    int bets = 0, hits = 0, refunds = 0;
    long long returned = 0;
    for (const Ticket& ticket : tickets) {
      const Settlement settlement = Settle(ticket, *payouts);
      // A refunded ticket is neither bet nor hit: of three tickets with one refunded, two are
      // staked, for 200 yen.
      if (settlement.Refunded) {
        ++refunds;
        continue;
      }
      ++bets;
      if (settlement.Yen > 0) ++hits;
      returned += settlement.Yen;
    }
    report.Total.AddRace(bets, hits, refunds, returned);
    for (size_t s = 0; s < report.Splits.size(); ++s) {
      report.Splits[s][SplitKey(static_cast<Split>(s), race)].AddRace(bets, hits, refunds,
                                                                      returned);
    }
    if (bets > 0) {
      // Taken after AddRace, so the point includes this race: a total return of 1200 on a stake of
      // 900 adds 300. Races with nothing but refunds add no point.
      report.Curve.push_back(static_cast<double>(report.Total.Return - report.Total.Stake));
    }
  }
}

BacktestReport RunBacktest(const BacktestOptions& options, Progress& progress,
                           const std::function<bool()>& cancelled) {
  BacktestReport report;
  report.ScoreName = ScoreName(options.Score);
  report.FromYear = options.FromYear;
  report.ToYear = options.ToYear;
  // One report per rule, in the order of the options; BetRace fills them in place.
  for (BetRule rule : options.Rules) report.Rules.push_back(RuleReport{rule, {}, {}, {}});
  ProgramContext context;
  context.DataDir = options.DataDir;
  // The run has a context of its own, and the reference lists are loaded into it before the engine
  // starts to work with it.
  LoadCardReferenceLists(context);
  std::optional<LogicScorer> logic;
  if (options.Score.Logic > 0) {
    RatioLogic ratio = LogicOfStore(options.DataDir, options.Score.Logic);
    // The stored name is Shift-JIS padded with blanks; it is trimmed and converted here, before
    // `ratio` is moved into the scorer.
    report.ScoreName += " " + SjisToUtf8(TrimmedName(ratio.Name));
    logic.emplace(std::move(ratio));
  }
  std::vector<std::string> filterLines;
  if (options.Score.Filter > 0) {
    filterLines = BacktestFilterLines(options.DataDir, options.FilterFile);
  }
  FiguresOptions engineOptions;
  engineOptions.Threads = options.Threads;
  FiguresEngine engine(context, engineOptions);
  PayoutLines payouts(options.DataDir);
  std::vector<RaceFigures> races;  // of the day being bet on
  const bool finished = engine.Run(
      ResultsDayLines(options.DataDir, options.FromYear, options.ToYear),
      [&](const FiguredDay& day) {
        // The option counts filters from 1, with 0 for none, while FilterPicksOf is given an index
        // from 0.
        const auto picks = options.Score.Filter > 0
                               ? FilterPicksOf(day, options.Score.Filter - 1, filterLines)
                               : std::map<std::string, std::vector<int>>{};
        RaceFiguresOf(day, races);
        for (const RaceFigures& race : races) {
          // Counts every race seen, including those on which no rule bets.
          ++report.Races;
          if (options.Score.Filter > 0) {
            // `at` throws for an unknown key, so the picks need an entry for each race of the day,
            // an empty one where no horse passes.
            const std::vector<int>& picked = picks.at(race.RaceKey);
            if (!picked.empty()) BetRace(race, picked, payouts.Of(race), report.Rules);
            continue;
          }
          const std::vector<int> ranked =
              logic ? RankByScores(race, logic->Scores(race)) : RankRunners(race, options.Score);
          BetRace(race, ranked, payouts.Of(race), report.Rules);
          // Results are added only after the race has been scored and bet on, so that a logic
          // cannot draw on the outcome of the race it predicts.
          if (logic) logic->AddResults(race);
        }
      },
      progress, cancelled);
  // After a cancelled run the report still holds what was counted up to then, marked by this flag.
  report.Cancelled = !finished;
  report.ComputedYears = engine.Stats().ComputedYears;
  progress.SetMax(0);
  return report;
}

}  // namespace kv
