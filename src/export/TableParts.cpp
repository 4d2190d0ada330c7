#include "export/TableParts.h"

#include <optional>
#include <system_error>
#include <thread>

#include "export/ExportSchema.h"
#include "export/StoreRows.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"

namespace kv {

namespace fs = std::filesystem;

// Some tables in a temporary database of their own, with their filler.
struct TableParts::Part {
  Part(const fs::path& folder, const std::string& stem, std::vector<size_t> partTables,
       const std::function<void(std::exception_ptr)>& failed,
       std::function<bool(size_t)> writes = {})
      : file(folder, stem), tables(std::move(partTables)), shared(writes != nullptr) {
    if (!file.Opened() || !file.Close()) {
      throw KvError("Cannot create " + file.Path().string() + " (" +
                    std::error_code(file.Error(), std::generic_category()).message() + ")");
    }
    db.emplace(file.Path());
    // Nothing but this export ever reads the file, and a crash leaves it a temporary file.
    db->Execute(
        "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
        "PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -16384;");
    for (size_t table : tables) db->Execute(CreateTableSql(ExportTables()[table], false));
    filler = std::make_unique<TableFiller>(*db, tables, failed, std::move(writes));
  }

  // Runs on a thread of its own: the filler closed, the tables indexed, the file closed.
  void Finish(bool commit) {
    try {
      filler->Close(commit);
      changed = filler->Changed();
      committed = filler->Committed();
      filler.reset();
      if (!shared) {
        for (size_t table : tables) db->Execute(CreateIndexSql(ExportTables()[table]));
      }
      db.reset();
    } catch (...) {
      error = std::current_exception();
    }
  }

  TempFile file;
  std::vector<size_t> tables;
  bool shared;  // the table's other share is in the database itself
  std::optional<SqliteDb> db;
  std::unique_ptr<TableFiller> filler;
  std::map<std::string, int64_t> changed, committed;
  std::exception_ptr error;
  std::thread finishing;
};

TableParts::TableParts(SqliteDb& db, const fs::path& file,
                       const std::function<void(std::exception_ptr)>& failed)
    : m_db(db) {
  const ExportTableIndexes& t = TableIndexes();
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string stem = file.filename().string() + ".tmp";
  // The runner figures, the widest table, take two fillers: every other step is written into the
  // database itself, the rest into a part whose rows are added after. A race's key starts with
  // its date and each day is one step, so the two halves never hold the same key.
  auto inPart = [](size_t step) { return step % 2 == 1; };
  m_direct = std::make_unique<TableFiller>(m_db, std::vector<size_t>{t.RunnerIndexes}, failed,
                                           [inPart](size_t step) { return !inPart(step); });
  // Copied in this order: the runners last, as their two indexes take longest to make and the
  // others are copied meanwhile.
  for (std::vector<size_t> tables : std::vector<std::vector<size_t>>{
           {t.MeetingDays, t.Races}, {t.Odds}, {t.Positions}, {t.Runners}}) {
    for (size_t table : tables) m_db.Execute(CreateIndexSql(ExportTables()[table]));
    m_parts.push_back(std::make_unique<Part>(folder, stem, tables, failed));
    if (tables.front() == t.MeetingDays) {
      m_parts.push_back(std::make_unique<Part>(folder, stem, std::vector<size_t>{t.RunnerIndexes},
                                               failed, inPart));
    }
  }
}

TableParts::~TableParts() {
  for (const auto& part : m_parts) {
    if (part->finishing.joinable()) part->finishing.join();
  }
}

std::vector<TableFiller*> TableParts::Fillers() const {
  std::vector<TableFiller*> fillers = {m_direct.get()};
  for (const auto& part : m_parts) fillers.push_back(part->filler.get());
  return fillers;
}

void TableParts::Close(bool commit) {
  for (const auto& part : m_parts) {
    Part* p = part.get();
    p->finishing = std::thread([p, commit] { p->Finish(commit); });
  }
  m_direct->Close(commit);
  m_changed = {m_direct->Changed()};
  m_committed = {m_direct->Committed()};
  for (size_t i = 0; i < m_parts.size(); ++i) {
    Part& part = *m_parts[i];
    part.finishing.join();
    if (part.error) std::rethrow_exception(part.error);
    m_changed.push_back(part.changed);
    m_committed.push_back(part.committed);
    const std::string name = "part" + std::to_string(i);
    SqliteStatement attach(m_db, "ATTACH DATABASE ? AS " + name);
    attach.Bind(1, std::string_view(part.file.Path().string()));
    attach.Step();
    {
      SqliteTransaction copy(m_db);
      for (size_t table : part.tables) {
        const std::string tableName = ExportTables()[table].Name;
        m_db.Execute("INSERT INTO main." + tableName + " SELECT * FROM " + name + "." + tableName);
      }
      copy.Commit();
    }
    m_db.Execute("DETACH DATABASE " + name);
  }
  m_parts.clear();
}

}  // namespace kv
