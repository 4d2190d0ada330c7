/*
 * Keeps the state of a weight editor in three layers: the weights on view, a working copy of the
 * chosen logic, and a list of all logics. StoreShown and StoreWorking move edits inwards one layer
 * at a time, and Commit hands the list to the context and has it saved. ChooseLogic sets the
 * selection in the context at once and reloads the working copy without storing it, so
 * StoreWorking has to run before it if pending weights are to be kept.
 */
#include "selection/RatioEditor.h"

#include "base/Startup.h"

namespace kv {
namespace {

const std::array<const char*, kRatioTabs> kTabs = {"騎手単", "騎手連", "騎手複", "テン",  "上がり",
                                                   "着差",   "着補",   "レベル", "補正値"};

// Shift-JIS: a lead byte starts a two-byte character, so its second byte is never taken for a
// blank on its own.
bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::string WithoutBlanks(std::string_view line) {
  std::string kept;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(byte) && i + 1 < line.size()) {
      // The bytes 0x81 0x40 are the full-width blank in Shift-JIS. A lead byte that ends the line
      // has no partner and is kept as it stands.
      const bool fullWidthBlank = byte == 0x81 && static_cast<unsigned char>(line[i + 1]) == 0x40;
      if (!fullWidthBlank) kept.append(line.substr(i, 2));
      ++i;
    } else if (line[i] != ' ') {
      kept += line[i];
    }
  }
  return kept;
}

}  // namespace

const std::array<const char*, kRatioTabs>& RatioTabTexts() { return kTabs; }

std::array<std::string, 3> RatioPanelTexts(int tab) {
  if (tab < 3) return {"当該週", "前週", "通算"};
  return {"New", "Max", "Ave"};
}

int AcceptedWeight(std::string_view text, int previous) {
  int value = 0;
  if (!ParseInteger(std::string(text), value)) return previous;
  return value >= kRatioMin && value <= kRatioMax ? value : previous;
}

std::vector<std::string> MemoItems(const std::vector<std::string>& lines) {
  std::vector<std::string> items;
  for (const std::string& line : lines) {
    std::string item = WithoutBlanks(line);
    if (!item.empty()) items.push_back(std::move(item));
  }
  return items;
}

RatioEditor::RatioEditor(ProgramContext& context) : m_context(context) {
  for (const std::string& line : context.RatioList.Lines()) {
    // A damaged line was refused when the file was loaded; keep its place with its fields.
    std::optional<RatioLogic> logic = ParseRatioLine(line);
    // Leaving the line out would shift the later logics against the indexes in RatioSelection. The
    // fallback takes over just the name.
    if (!logic) {
      logic.emplace();
      std::vector<std::string> fields = SplitRatioFields(line);
      if (!fields.empty()) logic->Name = fields[0];
    }
    m_logics.push_back(std::move(*logic));
  }
  const int chosen = context.RatioSelection[0];
  // Without a valid choice m_current stays -1, and storing and renaming then leave the logics
  // alone.
  if (chosen >= 0 && static_cast<size_t>(chosen) < m_logics.size()) {
    m_current = chosen;
    m_working = m_logics[static_cast<size_t>(chosen)];
  }
  LoadShown();
}

void RatioEditor::LoadShown() {
  for (size_t k = 0; k < 3; ++k) {
    // Tab t covers elements 3t to 3t + 2, so tab 4 shows elements 12 to 14.
    m_shown[k] = m_current >= 0 ? m_working.Weights[static_cast<size_t>(m_tab) * 3 + k] : 0;
  }
}

void RatioEditor::StoreShown() {
  if (m_current < 0) return;
  for (size_t k = 0; k < 3; ++k) m_working.Weights[static_cast<size_t>(m_tab) * 3 + k] = m_shown[k];
}

void RatioEditor::ChooseTab(int tab) {
  if (tab < 0 || tab >= kRatioTabs) return;
  // Has to run while m_tab still names the tab being left; otherwise its weights would land in the
  // new tab's fields.
  StoreShown();
  m_tab = tab;
  LoadShown();
}

void RatioEditor::StoreWorking() {
  StoreShown();
  if (m_current >= 0) m_logics[static_cast<size_t>(m_current)] = m_working;
}

void RatioEditor::ChooseLogic(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_logics.size()) return;
  m_context.RatioSelection[0] = index;
  m_current = index;
  m_working = m_logics[static_cast<size_t>(index)];
  LoadShown();
}

void RatioEditor::Rename(std::string name, std::vector<std::string> memo) {
  if (m_current < 0) return;
  m_working.Name = std::move(name);
  m_working.Memo = std::move(memo);
  // Name and memo go into the list at once, while changed weights wait for StoreWorking.
  m_logics[static_cast<size_t>(m_current)].Name = m_working.Name;
  m_logics[static_cast<size_t>(m_current)].Memo = m_working.Memo;
}

void RatioEditor::Commit() {
  StoreWorking();
  std::vector<std::string> lines;
  lines.reserve(m_logics.size());
  for (const RatioLogic& logic : m_logics) lines.push_back(RatioLineOf(logic));
  // SaveRatioList writes what the context holds, so the list must be assigned first.
  m_context.RatioList.Assign(std::move(lines));
  SaveRatioList(m_context);
}

}  // namespace kv
