#include "base/NameValueList.h"

namespace kv {

std::string_view NameValueList::NameOf(std::string_view line) {
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(0, eq);
}

std::string_view NameValueList::ValueOf(std::string_view line) {
  size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

void NameValueList::Add(std::string line) {
  // The index holds views into the lines; they survive an append only when the vector does not
  // reallocate (short strings live inside the string object itself).
  bool keep_index = m_index_valid && m_lines.size() < m_lines.capacity();
  m_lines.push_back(std::move(line));
  if (keep_index) {
    m_index.try_emplace(NameOf(m_lines.back()), m_lines.size() - 1);
  } else {
    Invalidate();
  }
}

void NameValueList::Insert(size_t index, std::string line) {
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
  Invalidate();
}

void NameValueList::Set(size_t index, std::string line) {
  // A line that keeps its name keeps the index: only the view of its name, if the index holds it,
  // must move to the new text.
  const bool keep_index = m_index_valid && NameOf(m_lines[index]) == NameOf(line);
  const bool indexed = keep_index && m_index.find(NameOf(line))->second == index;
  if (indexed) m_index.erase(NameOf(line));
  m_lines[index] = std::move(line);
  if (indexed) {
    m_index.emplace(NameOf(m_lines[index]), index);
  } else if (!keep_index) {
    Invalidate();
  }
}

void NameValueList::Delete(size_t index) {
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
  Invalidate();
}

void NameValueList::Clear() {
  m_lines.clear();
  Invalidate();
}

void NameValueList::Assign(std::vector<std::string> lines) {
  m_lines = std::move(lines);
  Invalidate();
}

void NameValueList::BuildIndex() const {
  m_index.clear();
  m_index.reserve(m_lines.size());
  for (size_t i = 0; i < m_lines.size(); ++i) {
    m_index.try_emplace(NameOf(m_lines[i]), i);  // keeps the first occurrence
  }
  m_index_valid = true;
}

std::optional<size_t> NameValueList::IndexOfName(std::string_view name) const {
  if (!m_index_valid) BuildIndex();
  auto it = m_index.find(name);
  if (it == m_index.end()) return std::nullopt;
  return it->second;
}

std::string NameValueList::Value(std::string_view name) const {
  auto index = IndexOfName(name);
  return index ? std::string(ValueOf(m_lines[*index])) : std::string();
}

}  // namespace kv
