#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backtest/RaceFigures.h"
#include "store/PayoutFile.h"

namespace kv {

// The betting rules a backtest can follow over a race's runners ranked by a score. The runners a
// score picks are the ones it ranks: for a filter score, the filters' picks in horse-number order.
enum class BetRule {
  WinTop,          // 単勝: the top pick
  PlaceTop,        // 複勝: the top pick
  BracketTop2,     // 枠連: the brackets of the top two
  QuinellaTop2,    // 馬連: the top two
  WideTop2,        // ワイド: the top two
  ExactaTop2,      // 馬単: first pick over second
  QuinellaBox3,    // 馬連: every pair of the top three
  WideBox3,        // ワイド: every pair of the top three
  TrioBox3,        // 三連複: the top three
  TrifectaTop3,    // 三連単: the top three in rank order
  WinEveryRunner,  // 単勝: every runner of the race, ranked or not
  WinEveryPick,    // 単勝: every runner the score picks
  PlaceEveryPick   // 複勝: every runner the score picks
};

struct BetRuleInfo {
  BetRule Rule;
  std::string_view Id;     // the CLI's name ("win", "trio-box3", ...)
  std::string_view Label;  // UTF-8 caption in tables and the chart
  BetType Type;
  int Picks;  // ranked runners the rule needs (0: none, it takes the whole field)
};

const std::vector<BetRuleInfo>& BetRules();
const BetRuleInfo& InfoOf(BetRule rule);
std::optional<BetRule> BetRuleById(std::string_view id);

// One 100-yen ticket: horse numbers (brackets for BracketTop2) in the bet's order.
struct Ticket {
  BetType Type;
  std::vector<int> Numbers;
};

// The tickets of `rule` for a race whose runners, best first, are `ranked` (horse numbers);
// none when fewer runners are ranked than the rule needs.
std::vector<Ticket> TicketsOf(BetRule rule, const std::vector<int>& ranked,
                              const RaceFigures& race);

// What a ticket brought: its stake came back (a scratched or excluded horse in it), or the yen
// it paid, 0 for a loss. Every paid entry that matches pays, so a dead heat pays each winner.
struct Settlement {
  bool Refunded = false;
  long long Yen = 0;
};
Settlement Settle(const Ticket& ticket, const RacePayouts& payouts);

}  // namespace kv
