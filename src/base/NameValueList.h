#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv {

// An ordered list of text lines, most of the form "name=value", as the program-wide lists hold
// them. Order and duplicates are kept exactly; a lookup by name finds the FIRST line with that
// name (the text before the first "="; a line without "=" has the whole line as its name and an
// empty value). Lookups use an index that is built on first use after a change, so that repeated
// lookups cost O(1) while the first-match rule stays exact.
class NameValueList {
 public:
  NameValueList() = default;
  explicit NameValueList(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
  // The index holds views into this list's own lines, so a copy or a move takes the lines only and
  // builds its index afresh on its first lookup.
  NameValueList(const NameValueList& other) : m_lines(other.m_lines) {}
  NameValueList(NameValueList&& other) noexcept : m_lines(std::move(other.m_lines)) {
    other.Invalidate();
  }
  NameValueList& operator=(const NameValueList& other) {
    if (this != &other) Assign(other.m_lines);
    return *this;
  }
  NameValueList& operator=(NameValueList&& other) noexcept {
    if (this != &other) {
      m_lines = std::move(other.m_lines);
      Invalidate();
      other.Invalidate();
    }
    return *this;
  }

  size_t Count() const { return m_lines.size(); }
  bool Empty() const { return m_lines.empty(); }
  const std::string& operator[](size_t i) const { return m_lines[i]; }
  const std::vector<std::string>& Lines() const { return m_lines; }

  void Add(std::string line);
  void Insert(size_t index, std::string line);
  void Set(size_t index, std::string line);
  void Delete(size_t index);
  void Clear();
  void Assign(std::vector<std::string> lines);

  // Index of the first line whose name is `name`, or nullopt.
  std::optional<size_t> IndexOfName(std::string_view name) const;
  // The value of the first line named `name`; empty when there is none.
  std::string Value(std::string_view name) const;
  bool Contains(std::string_view name) const { return IndexOfName(name).has_value(); }

  static std::string_view NameOf(std::string_view line);
  static std::string_view ValueOf(std::string_view line);

 private:
  void Invalidate() { m_index_valid = false; }
  void BuildIndex() const;

  std::vector<std::string> m_lines;
  mutable std::unordered_map<std::string_view, size_t> m_index;
  mutable bool m_index_valid = false;
};

}  // namespace kv
