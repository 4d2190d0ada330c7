/*
 * Turns a finished backtest report into one grid of strings and prints that grid as aligned
 * terminal text or as CSV. ReportRows builds the grid from the counters through Row, and both
 * writers then put the headings in front of it. Row must therefore give its cells in the number
 * and order of ReportHeadings.
 */
#include "backtest/BacktestTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace kv {
namespace {

// Keeps one decimal: 1 hit in 3 bets, 33.33..., prints as 33.3.
std::string Rate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A cell added here needs a heading at the same place: ReportText sizes its width list from the
// heading row and indexes it by cell.
std::vector<std::string> Row(const std::string& rule, const std::string& part,
                             const BetStats& stats) {
  return {rule,
          part,
          std::to_string(stats.Races),
          std::to_string(stats.Bets),
          std::to_string(stats.Hits),
          Rate(stats.HitRate()),
          Rate(stats.ReturnRate()),
          std::to_string(stats.Return),
          std::to_string(stats.Refunds),
          std::to_string(stats.NoPayoutRaces),
          std::to_string(stats.LongestLosingRun),
          std::to_string(stats.MaxDrawdown)};
}

// Line breaks force quoting too, and an inner quote is doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// Whether the character starting with `lead` (a UTF-8 lead byte) and code point `cp` is wide.
bool Wide(unsigned cp) {
  // The last test is the arrow → in rule labels such as 馬単 1→2位, which lies outside the ranges.
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || cp == 0x2192;
}

// Counts columns, not bytes: 単勝 is 6 bytes but 4 columns, so width 6 adds 2 spaces. A text already
// too wide comes back unchanged.
std::string Pad(const std::string& text, int width, bool right) {
  const std::string fill(static_cast<size_t>(std::max(0, width - DisplayWidth(text))), ' ');
  return right ? fill + text : text + fill;
}

// Where a distance band starts: "～1400m" at 0, "1401～1800m" at 1401, "2201m～" at 2201.
int BandStart(const std::string& key) {
  return key.rfind("～", 0) == 0 ? 0 : std::atoi(key.c_str());
}

// A split's entries as the table lists them: by key text, distance bands by distance.
std::vector<std::pair<std::string, BetStats>> SplitEntries(
    Split split, const std::map<std::string, BetStats>& entries) {
  std::vector<std::pair<std::string, BetStats>> listed(entries.begin(), entries.end());
  if (split == Split::DistanceBand) {
    // The map orders keys by bytes, and ～ starts with a byte above the digits, so ～1400m would
    // otherwise come last, after 2201m～.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
      return BandStart(a.first) < BandStart(b.first);
    });
  }
  return listed;
}

}  // namespace

std::vector<std::string> ReportHeadings() {
  return {"ルール", "区分",   "レース", "購入",     "的中",     "的中率",
          "回収率", "払戻金", "返還",   "払戻なし", "最長連敗", "最大下落"};
}

std::vector<std::vector<std::string>> ReportRows(const BacktestReport& report) {
  std::vector<std::vector<std::string>> rows;
  for (const RuleReport& rule : report.Rules) {
    const std::string label(InfoOf(rule.Rule).Label);
    rows.push_back(Row(label, "全体", rule.Total));
    // `s` serves as Split value, index into the rule's maps and index into the captions, so all
    // three must keep the same order.
    for (size_t s = 0; s < rule.Splits.size(); ++s) {
      for (const auto& [key, stats] : SplitEntries(static_cast<Split>(s), rule.Splits[s])) {
        rows.push_back(Row(label, std::string(kSplitCaptions[s]) + ":" + key, stats));
      }
    }
  }
  return rows;
}

// Decodes UTF-8 by hand: the lead byte gives the length and the top bits, and each further byte
// adds six bits. 馬 is E9 A6 AC, so 0x9, 0x26 and 0x2C join to 0x99AC, which is wide and counts 2.
int DisplayWidth(const std::string& text) {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned cp = lead;
    size_t length = 1;
    if (lead >= 0xF0) {
      length = 4, cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3, cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2, cp = lead & 0x1F;
    }
    // The size test stops at the end of a text cut inside a character.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    width += Wide(cp) ? 2 : 1;
    i += length;
  }
  return width;
}

std::string ReportText(const BacktestReport& report) {
  std::vector<std::vector<std::string>> rows = ReportRows(report);
  rows.insert(rows.begin(), ReportHeadings());
  std::vector<int> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  std::string text = report.ScoreName + "  " + std::to_string(report.FromYear) + "-" +
                     std::to_string(report.ToYear) + "  " + std::to_string(report.Races) +
                     " races" + (report.Cancelled ? "  (cancelled)" : "") + "\n";
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // The first two columns, rule and part, are text and align left; the numbers from index 2 on
      // align right.
      line += Pad(row[c], widths[c], c >= 2);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

// Has no title line, so the score name, the years and the cancelled mark appear only in
// ReportText.
std::string ReportCsv(const BacktestReport& report) {
  std::vector<std::vector<std::string>> rows = ReportRows(report);
  rows.insert(rows.begin(), ReportHeadings());
  std::string csv;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) csv += ',';
      csv += CsvField(row[c]);
    }
    csv += "\r\n";
  }
  return csv;
}

}  // namespace kv
