/*
 * Holds the table of betting rules, turns a race's ranking into tickets, and settles a ticket
 * against the race's payouts. A rule's table row gives the bet type and the number of ranked
 * runners it needs, which TicketsOf checks before it indexes the ranking. Settle looks for refunds
 * first and only then for paid entries that match.
 */
#include "backtest/BetRules.h"

#include <algorithm>
#include <stdexcept>

namespace kv {
namespace {

// Win and place tickets hold one number, so sorting would not matter to them; for exacta and
// trifecta the order decides the bet.
bool Ordered(BetType type) {
  return type == BetType::Win || type == BetType::Place || type == BetType::Exacta ||
         type == BetType::Trifecta;
}

// Sorts its own copy when order does not count. Settle passes both the ticket and the paid entry
// through here, so quinella 7-3 matches 3-7, while exacta 7-3 does not.
std::vector<int> Canonical(const Ticket& ticket, std::vector<int> numbers) {
  if (!Ordered(ticket.Type)) std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Gives 0 for a horse number not in the race; TicketsOf then buys no bracket ticket.
int BracketOf(const RaceFigures& race, int umaban) {
  for (const RunnerFigures& runner : race.Runners) {
    if (runner.Umaban == umaban) return runner.Waku;
  }
  return 0;
}

}  // namespace

// Built once and kept for the program's life, so the references InfoOf hands out stay valid.
const std::vector<BetRuleInfo>& BetRules() {
  static const std::vector<BetRuleInfo> rules = {
      {BetRule::WinTop, "win", "単勝 1位", BetType::Win, 1},
      {BetRule::PlaceTop, "place", "複勝 1位", BetType::Place, 1},
      {BetRule::BracketTop2, "bracket", "枠連 1-2位", BetType::BracketQuinella, 2},
      {BetRule::QuinellaTop2, "quinella", "馬連 1-2位", BetType::Quinella, 2},
      {BetRule::WideTop2, "wide", "ワイド 1-2位", BetType::QuinellaPlace, 2},
      {BetRule::ExactaTop2, "exacta", "馬単 1→2位", BetType::Exacta, 2},
      {BetRule::QuinellaBox3, "quinella-box3", "馬連BOX 1-3位", BetType::Quinella, 3},
      {BetRule::WideBox3, "wide-box3", "ワイドBOX 1-3位", BetType::QuinellaPlace, 3},
      {BetRule::TrioBox3, "trio-box3", "三連複 1-3位", BetType::Trio, 3},
      {BetRule::TrifectaTop3, "trifecta", "三連単 1→2→3位", BetType::Trifecta, 3},
      {BetRule::WinEveryRunner, "win-all", "単勝 全頭", BetType::Win, 0},
      {BetRule::WinEveryPick, "win-picks", "単勝 選出馬全頭", BetType::Win, 1},
      {BetRule::PlaceEveryPick, "place-picks", "複勝 選出馬全頭", BetType::Place, 1},
  };
  return rules;
}

// A new BetRule needs a row in the table, or this throws, and a case in TicketsOf, or it yields no
// tickets.
const BetRuleInfo& InfoOf(BetRule rule) {
  for (const BetRuleInfo& info : BetRules()) {
    if (info.Rule == rule) return info;
  }
  throw std::logic_error("unknown bet rule");
}

std::optional<BetRule> BetRuleById(std::string_view id) {
  for (const BetRuleInfo& info : BetRules()) {
    if (info.Id == id) return info.Rule;
  }
  return std::nullopt;
}

std::vector<Ticket> TicketsOf(BetRule rule, const std::vector<int>& ranked,
                              const RaceFigures& race) {
  const BetRuleInfo& info = InfoOf(rule);
  // Keeps the unchecked `at` calls below in range. With Picks 0, WinEveryRunner passes even when
  // nobody is ranked; the two every-pick rules have Picks 1 and stop here on an empty ranking.
  if (static_cast<int>(ranked.size()) < info.Picks) return {};
  const auto at = [&](size_t i) { return ranked[i]; };
  switch (rule) {
    case BetRule::WinTop:
    case BetRule::PlaceTop:
      return {{info.Type, {at(0)}}};
    case BetRule::BracketTop2: {
      // Two picks from the same bracket are kept as a pair such as 3-3.
      const int first = BracketOf(race, at(0)), second = BracketOf(race, at(1));
      if (first < 1 || second < 1) return {};
      return {{info.Type, {first, second}}};
    }
    case BetRule::QuinellaTop2:
    case BetRule::WideTop2:
    case BetRule::ExactaTop2:
      return {{info.Type, {at(0), at(1)}}};
    case BetRule::QuinellaBox3:
    case BetRule::WideBox3:
      return {
          {info.Type, {at(0), at(1)}}, {info.Type, {at(0), at(2)}}, {info.Type, {at(1), at(2)}}};
    case BetRule::TrioBox3:
    case BetRule::TrifectaTop3:
      return {{info.Type, {at(0), at(1), at(2)}}};
    case BetRule::WinEveryRunner: {
      std::vector<Ticket> tickets;
      for (const RunnerFigures& runner : race.Runners)
        tickets.push_back({info.Type, {runner.Umaban}});
      return tickets;
    }
    case BetRule::WinEveryPick:
    case BetRule::PlaceEveryPick: {
      std::vector<Ticket> tickets;
      for (int number : ranked) tickets.push_back({info.Type, {number}});
      return tickets;
    }
  }
  return {};
}

Settlement Settle(const Ticket& ticket, const RacePayouts& payouts) {
  Settlement settlement;
  for (int number : ticket.Numbers) {
    // Horse or bracket n stands at index n - 1. A number of 0 wraps to a huge index, which the
    // size tests below reject.
    const size_t index = static_cast<size_t>(number - 1);
    if (ticket.Type == BetType::BracketQuinella) {
      if (index < payouts.RefundedBrackets.size() && payouts.RefundedBrackets[index]) {
        settlement.Refunded = true;
      }
    } else if (index < payouts.Refunded.size() && payouts.Refunded[index]) {
      settlement.Refunded = true;
    }
  }
  // One refunded number refunds the whole ticket, so Yen stays 0 and no payout is looked up.
  if (settlement.Refunded) return settlement;
  const std::vector<int> wanted = Canonical(ticket, ticket.Numbers);
  // Paid is indexed by the bet type's enum value, so its order must follow BetType.
  for (const PaidEntry& entry : payouts.Paid[static_cast<size_t>(ticket.Type)]) {
    if (Canonical(ticket, entry.Numbers) == wanted) settlement.Yen += entry.Yen;
  }
  return settlement;
}

}  // namespace kv
