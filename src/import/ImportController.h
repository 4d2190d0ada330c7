#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/SettingsStore.h"
#include "import/ImportProposal.h"
#include "jvlink/JvLink.h"
#include "store/StoreReport.h"

namespace kv {

class FlushBehind;
class RoutingNames;
class RunnerRouting;
class StoreBatch;
class StoreWriter;

// The import's state that outlives one opening of the dialog (the main window keeps it for the
// whole run).
struct ImportState {
  std::string rememberedFromTime;  // start time of the next normal import
  std::string lastFileTimestamp;   // as JVOpen returned it
  int readCount = 0;
  int downloadCount = 0;
  bool cancelled = false;
  std::string changedCourses;  // course digits whose record time changed during this import
};

// Where the import shows what it does. The dialog maps it onto its controls, the CLI onto the
// terminal, tests onto a recorder. Texts are UTF-8.
class ImportView {
 public:
  virtual ~ImportView() = default;
  // A message of the import log; one ending in CR LF leaves an empty line after it (LogLines).
  virtual void AddLog(std::string_view message) = 0;
  // A result line for the main window's log operation (the audit trail).
  virtual void MainLog(std::string_view line) = 0;
  // The status line (the dialog's caption).
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetDownloadProgress(int maximum, int position) = 0;
  virtual void SetReadProgress(int maximum, int position) = 0;
  // The start time field, after an import that read everything.
  virtual void SetFromDate(std::string_view fromTime) = 0;
  // The busy cursor, on from JVOpen to JVClose.
  virtual void SetBusy(bool busy) = 0;
  // The 10 ms download poll: while it runs, call PollDownload every 10 ms.
  virtual void SetStatusTimer(bool running) = 0;
  // The main window's " JV-Data" header field, from context.HeaderFromTime.
  virtual void RefreshHeader() = 0;
  // An error that stopped the import (the application's error box).
  virtual void ShowError(std::string_view message) = 0;
};

enum class ImportPhase { Idle, Opened, Downloading, Reading, Closed };

// The read loop hands the line files it holds to a writer behind once they take this many bytes
// and goes on routing while they are written; the horse index and calendar are written when it
// ends. Memory stays bounded for any delivery: what is being written and what is filed meanwhile
// take at most about twice this.
inline constexpr size_t kFlushBytes = 64u << 20;

// How the last import ended.
struct ImportOutcome {
  enum class Kind {
    None,           // no import yet, or one still running
    Completed,      // every file read and routed
    NoData,         // JVOpen had nothing newer (-1)
    OpenFailed,     // JVOpen error
    StatusFailed,   // JVStatus error while downloading
    ReadFailed,     // JVRead error
    Cancelled,      // JVCancel, or the dialog closed during the import
    RoutingFailed,  // a store error (a folder that cannot be made, a file that cannot be written)
  };
  Kind kind = Kind::None;
  int code = 0;         // the JV-Link result of the failing call
  std::string message;  // for people: the error text, or "" for Completed and NoData
  int filesRead = 0;
  size_t refusedRecords = 0;  // records the store refused (listed in the log)
};

// The import as the dialog runs it, without windows:
//   Show()            the dialog's opening: proposal, backups of Request and FromTime
//   Start(...)        JVOpen; reads at once when nothing must be downloaded
//   PollDownload()    the 10 ms timer while downloading; reads once the download is complete
//   Cancel()          JVCancel; a running read loop ends before its next read
// Phases: Idle -> Opened -> Downloading (only when files must be downloaded) -> Reading ->
// Closed; another Start may follow. Settings: Request is written as soon as JVOpen has answered,
// FromTime as soon as JVOpen has opened a delivery (a JVOpen without data or with an error leaves
// it as it was), so a download that is cancelled or fails leaves FromTime advanced — the log then
// says that the recovery command restores the previous start time (kept in LastTimeBackUp). When
// the store cannot take what was read (a full disk, a file it cannot write) FromTime goes back to
// where the import started and the running-import mark stays, so the next import reads the rest.
// Afterwards RecordTimeList is reloaded when record times changed, the track variants of new
// days are built, and those of the changed courses rebuilt.
//
// Every object handed in must outlive the controller. All calls come from one thread; the read
// loop calls progress.Yield() between reads so that a window can take a click on Cancel.
class ImportController {
 public:
  ImportController(JvLink& link, SettingsStore& settings, ProgramContext& context,
                   Progress& progress, ImportView& view, ImportState& state,
                   LocalClock clock = LocalNow);
  ~ImportController();

  // The opening of the dialog: reads Request, FromTime and FirstTime when something has been
  // imported before, writes their backups LastRequest and LastTimeBackUp, and remembers FromTime.
  // An import of an earlier run that never ended (its mark is there, nobody writes the store) is
  // reported first and FromTime put back to where that import started, so that the normal import
  // reads the rest of its delivery again.
  ImportProposal Show();
  // The start time a data option proposes (see FromDateForOption).
  std::string FromDateFor(ImportOption option) const;

  // Runs an import from `fromDate` ("yyyymmddhhnnss") of `dataSpec` ("RACEDIFF"). Returns false
  // (and does nothing) while another import is running. The store's writer lock is held from
  // here to the end of the import; when another program holds it past the lock wait, the import
  // ends before JVOpen with "the store is in use by ...".
  bool Start(const std::string& dataSpec, const std::string& fromDate, ImportOption option);
  // One tick of the download poll; does nothing unless downloading.
  void PollDownload();
  void Cancel();

  // Hands the held line files to the writer behind after every so many delivered files as well,
  // not only when they reach kFlushBytes; the bytes are the same. 1 hands them after every file.
  void SetFilesPerFlush(int files) { m_filesPerFlush = files < 1 ? 1 : files; }
  // How long the store waits for a file another process holds before the import stops with
  // "<file> is in use by another program" (30 s unless set).
  void SetLockWait(std::chrono::milliseconds limit) { m_lockWait = limit; }

  ImportPhase Phase() const { return m_phase; }
  bool Running() const;
  bool TimerRunning() const { return m_timerRunning; }
  const ImportOutcome& Outcome() const { return m_outcome; }
  const StoreReport& Report() const { return m_report; }

 private:
  void RecoverCutImport();
  bool TakeStore();
  void OpenAnswered(int result);
  bool ReadLoop();
  void ReadFiles();
  void RouteFile(std::string_view content);
  void CollectReports();
  void FinishRead();
  void Close();
  void SaveImportSettings(bool opened);
  void RoutingFailed(const std::string& message);
  void KeepFromTimeBeforeImport();
  void EndImport();
  void SetTimer(bool running);
  void Fail(ImportOutcome::Kind kind, int code, std::string message);
  std::string Now() const;

  JvLink& m_link;
  SettingsStore& m_settings;
  ProgramContext& m_context;
  Progress& m_progress;
  ImportView& m_view;
  ImportState& m_state;
  LocalClock m_clock;

  ImportPhase m_phase = ImportPhase::Idle;
  bool m_timerRunning = false;
  std::string m_dataSpec;
  std::string m_storedFromTime;     // FromTime before this import wrote it
  bool m_fromTimeAdvanced = false;  // FromTime now lies past data this import has not filed
  bool m_readCompleted = false;
  ImportOutcome m_outcome;
  StoreReport m_report;
  StoreBatch* m_batch = nullptr;          // while the read loop runs
  RoutingNames* m_names = nullptr;        // while the read loop runs
  RunnerRouting* m_runners = nullptr;     // while the read loop runs
  FlushBehind* m_behind = nullptr;        // while the read loop runs
  std::deque<StoreReport> m_fileReports;  // a file's refusals, until the read loop ends
  int m_filesPerFlush = 0;                // 0: no limit by files
  std::chrono::milliseconds m_lockWait = std::chrono::seconds(30);
  int m_filesSinceFlush = 0;
  std::unique_ptr<StoreWriter> m_writer;  // from Start to the end of the import
  bool m_cutImportPending = false;        // the mark of an earlier cut import stays
  bool m_keepMark = false;                // this import did not file all it read past FromTime
};

}  // namespace kv
