#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/SqliteDb.h"
#include "export/TableFiller.h"

namespace kv {

// The tables a meeting day or a year's local and overseas races write, filled side by side for a
// new database: half of the runner figures by a filler of their own into the database itself,
// the other half and each other group of tables by a filler into a temporary database beside it
// (its own file, its own lock), copied into the database once filled. The copy into an empty table
// of the same schema is SQLite's transfer: records and index entries move as they are, in key
// order, neither decoded nor looked up again. Each part makes its indexes on its own thread before
// it is copied.
class TableParts {
 public:
  // `db` is the new database (the file `file`), its tables made and empty; `failed` is what each
  // filler calls when writing fails. Makes the indexes of the parts' tables in `db`.
  TableParts(SqliteDb& db, const std::filesystem::path& file,
             const std::function<void(std::exception_ptr)>& failed);
  ~TableParts();
  TableParts(const TableParts&) = delete;
  TableParts& operator=(const TableParts&) = delete;

  // Every filler, to be given every step.
  std::vector<TableFiller*> Fillers() const;
  // Closes every filler (TableFiller::Close), then copies the years they committed into the
  // database, each part in a transaction of its own, and removes the temporary databases. Throws
  // what writing, indexing or copying threw.
  void Close(bool commit);
  // Per filler and table: rows added or changed; of the years committed.
  const std::vector<std::map<std::string, int64_t>>& Changed() const { return m_changed; }
  const std::vector<std::map<std::string, int64_t>>& Committed() const { return m_committed; }

 private:
  struct Part;

  SqliteDb& m_db;
  std::unique_ptr<TableFiller> m_direct;
  std::vector<std::unique_ptr<Part>> m_parts;
  std::vector<std::map<std::string, int64_t>> m_changed, m_committed;
};

}  // namespace kv
