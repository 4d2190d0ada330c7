#include "import/ImportController.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "import/RecordRouting.h"
#include "import/RunnerRouting.h"
#include "platform/FileIo.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "store/FlushBehind.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

constexpr const char* kNoSourceFolderHint =
    "JV-Data の取得元フォルダが設定されていません。\r\n"
    "オプション → JVLink設定 で設定してください。\r\n";

constexpr const char* kCrLf = "\r\n";
constexpr const char* kCancelled = "JVCancel:キャンセルされました";
constexpr const char* kRegistered = "データ登録完了";
// The read loop lets the window take input this often (in reads), and after every file.
constexpr int kReadsPerYield = 64;
// Refused records listed one by one in the log; the rest are counted.
constexpr size_t kListedRefusals = 20;

std::string Number(int value) { return std::to_string(value); }

}  // namespace

ImportController::ImportController(JvLink& link, SettingsStore& settings, ProgramContext& context,
                                   Progress& progress, ImportView& view, ImportState& state,
                                   LocalClock clock)
    : m_link(link),
      m_settings(settings),
      m_context(context),
      m_progress(progress),
      m_view(view),
      m_state(state),
      m_clock(std::move(clock)) {}

ImportController::~ImportController() = default;

std::string ImportController::Now() const { return JvTimeText(m_clock()); }

bool ImportController::Running() const {
  return m_phase == ImportPhase::Opened || m_phase == ImportPhase::Downloading ||
         m_phase == ImportPhase::Reading;
}

void ImportController::RecoverCutImport() {
  if (!ReadImportMark(m_context.DataDir)) return;
  std::unique_ptr<StoreWriter> writer;
  try {
    writer = std::make_unique<StoreWriter>(m_context.DataDir, "import", std::chrono::seconds(0));
  } catch (const std::exception&) {
    return;  // the mark of an import that another program is running now
  }
  const std::optional<ImportMark> mark = ReadImportMark(m_context.DataDir);
  if (!mark) return;
  std::string message = "前回の取込み（開始 " + mark->started + "）は途中で終了しました。";
  if (!mark->fromTime.empty() && !IsUsableMarkTime(mark->fromTime, Now())) {
    // A mark that names no time JVOpen would take (or one still to come) would make every later
    // import fail, or skip what lies before that time: the settings keep theirs.
    message += "その印 " + ImportMarkFile(m_context.DataDir).string() +
               " は壊れています（FromTime \"" + mark->fromTime +
               "\"）。FromTime は設定の値のままです";
  } else if (mark->fromTime.empty() || !m_settings.Open()) {
    message += "「簡易セットアップ」か「セットアップ」で取り込み直してください";
  } else {
    m_settings.Write("FromTime", mark->fromTime);
    message += "FromTime を取込み前の " + mark->fromTime +
               " に戻しました。通常データの取込みで残りのデータを読み込みます";
  }
  m_view.AddLog(message + kCrLf);
  m_view.MainLog(message + kCrLf);
  RemoveImportMark(m_context.DataDir);
}

// The store's writer lock and the mark of a running import, before JVOpen can move FromTime. A
// mark left by an import that was killed keeps its start time: the delivery it cut is not read yet.
bool ImportController::TakeStore() {
  try {
    m_writer = std::make_unique<StoreWriter>(m_context.DataDir, "import", m_lockWait);
    for (const std::filesystem::path& journal : m_writer->Cleanup().droppedJournals) {
      m_view.AddLog("壊れた馬索引ジャーナル " + journal.string() + " を破棄しました（変更なし）" +
                    kCrLf);
    }
    ImportMark mark{m_storedFromTime, m_dataSpec, Now()};
    // A mark of a cut import that no opening has taken up yet (another program wrote the store
    // then) outlives this import: the next opening goes back to where the cut one started.
    m_cutImportPending = false;
    if (const std::optional<ImportMark> cut = ReadImportMark(m_context.DataDir)) {
      mark = *cut;
      m_cutImportPending = true;
    }
    WriteImportMark(m_context.DataDir, mark);
    return true;
  } catch (const std::exception& e) {
    m_writer.reset();
    m_view.AddLog(std::string(e.what()) + kCrLf);
    Fail(ImportOutcome::Kind::RoutingFailed, 0, e.what());
    m_view.ShowError(e.what());
    return false;
  }
}

ImportProposal ImportController::Show() {
  RecoverCutImport();
  const std::string quickStart = QuickSetupStart(m_clock());
  ImportSettingsSnapshot snapshot;
  snapshot.calendarExists = PathExists(CalendarFile(m_context.DataDir));
  if (snapshot.calendarExists && m_settings.Open()) {
    snapshot.request = m_settings.Read("Request");
    if (snapshot.request && !snapshot.request->empty()) {
      m_settings.Write("LastRequest", *snapshot.request);
    }
    snapshot.fromTime = m_settings.Read("FromTime");
    if (snapshot.fromTime) {
      m_state.rememberedFromTime = *snapshot.fromTime;
      if (!snapshot.fromTime->empty()) m_settings.Write("LastTimeBackUp", *snapshot.fromTime);
    }
    snapshot.firstTime = m_settings.Read("FirstTime");
  }
  return ProposeImport(snapshot, quickStart);
}

std::string ImportController::FromDateFor(ImportOption option) const {
  return FromDateForOption(option, m_state.rememberedFromTime, QuickSetupStart(m_clock()));
}

void ImportController::SetTimer(bool running) {
  m_timerRunning = running;
  m_view.SetStatusTimer(running);
}

void ImportController::Fail(ImportOutcome::Kind kind, int code, std::string message) {
  if (m_outcome.kind != ImportOutcome::Kind::None) return;  // the first failure is the cause
  m_outcome.kind = kind;
  m_outcome.code = code;
  m_outcome.message = std::move(message);
}

bool ImportController::Start(const std::string& dataSpec, const std::string& fromDate,
                             ImportOption option) {
  if (Running()) return false;
  m_view.AddLog("開始 " + Now() + kCrLf);
  SetTimer(false);
  m_state.cancelled = false;
  m_view.SetDownloadProgress(100, 0);
  m_view.SetReadProgress(100, 0);
  m_outcome = {};
  m_report = {};
  m_dataSpec = dataSpec;
  m_fromTimeAdvanced = false;
  m_keepMark = false;
  m_readCompleted = false;
  m_storedFromTime = m_settings.Open() ? m_settings.Read("FromTime").value_or("") : "";
  if (!TakeStore()) {
    EndImport();
    return true;
  }

  m_view.SetBusy(true);
  const int result = m_link.JVOpen(dataSpec, fromDate, JvOpenOption(option), m_state.readCount,
                                   m_state.downloadCount, m_state.lastFileTimestamp);
  for (const std::string& name : m_link.SkippedFiles()) {
    m_view.AddLog("ファイル名に正しい日時がないため読み飛ばしました: " + name);
  }
  try {
    OpenAnswered(result);
  } catch (const std::exception& e) {
    // Nothing was downloaded first, so FromTime has not moved: the next import offers the same
    // files again.
    RoutingFailed(e.what());
    EndImport();
    return true;
  }
  SaveImportSettings(result == jv::kOk);
  if (!m_timerRunning) EndImport();
  return true;
}

void ImportController::OpenAnswered(int result) {
  if (result == jv::kNoData) {
    // Nothing newer than the start time asked for: the next normal import must still start where
    // the last delivery ended, not at a start time chosen for this one.
    m_view.AddLog(std::string("該当データなし") + kCrLf);
    m_outcome.kind = ImportOutcome::Kind::NoData;
    Close();
    return;
  }
  if (result != jv::kOk) {
    const std::string line = "JVOpenエラー:" + Number(result);
    m_view.AddLog(line + kCrLf);
    // On a first start the code alone does not tell a new user what to do.
    if (result == jv::kNoSourceFolder) m_view.AddLog(kNoSourceFolderHint);
    Fail(ImportOutcome::Kind::OpenFailed, result, line);
    Close();
    return;
  }
  m_phase = ImportPhase::Opened;
  m_view.AddLog(std::string("JVOpen正常終了:0") + kCrLf);
  m_view.MainLog("ReadCount:" + Number(m_state.readCount) +
                 ", DownloadCount:" + Number(m_state.downloadCount) + kCrLf);
  if (m_state.downloadCount > 0) {
    m_view.SetCaption("ダウンロード中・・・");
    m_view.SetDownloadProgress(m_state.downloadCount, 0);
    m_phase = ImportPhase::Downloading;
    SetTimer(true);
    return;
  }
  m_view.SetDownloadProgress(100, 100);
  ReadLoop();
  Close();
}

void ImportController::PollDownload() {
  if (m_phase != ImportPhase::Downloading || !m_timerRunning) return;
  const int status = m_link.JVStatus();
  if (status < 0) {
    const std::string line = "JVStatusエラー:" + Number(status);
    m_view.MainLog(line + kCrLf);
    // The log operation leaves no trace in the dialog; the user must see why the import ended.
    m_view.AddLog(line + kCrLf);
    SetTimer(false);
    Fail(ImportOutcome::Kind::StatusFailed, status, line);
    Close();
    EndImport();
    return;
  }
  const int count = m_state.downloadCount;
  const std::string caption = "ダウンロード中．．．(" + Number(status) + "/" + Number(count) + ")";
  m_view.SetCaption(caption);
  m_view.SetDownloadProgress(count, std::min(status, count));
  if (status < count) return;

  SetTimer(false);
  m_view.SetCaption("読み込み中");
  try {
    ReadLoop();
  } catch (const std::exception& e) {
    RoutingFailed(e.what());
    EndImport();
    return;
  }
  // A cancelled or failed read keeps its own text in the status line rather than report success.
  if (m_readCompleted) m_view.SetCaption("終了処理中");
  Close();
  if (m_readCompleted) m_view.SetCaption(kRegistered);
  EndImport();
}

bool ImportController::ReadLoop() {
  // Every record goes to one of two batches, the runners' (routed on a thread of their own) and
  // the rest. Their line files go to a writer behind together when they hold kFlushBytes (or
  // m_filesPerFlush delivered files, when set); everything is written when the loop ends, however
  // it ends.
  FlushBehind behind;  // outlives the batches that hand it their files
  StoreBatch batch(m_context.DataDir);
  batch.SetLockWait(m_lockWait);
  RoutingNames names(m_context.DataDir);
  RunnerRouting runners(m_context.DataDir, m_lockWait);
  m_behind = &behind;
  m_batch = &batch;
  m_names = &names;
  m_runners = &runners;
  m_filesSinceFlush = 0;
  m_fileReports.clear();
  std::exception_ptr failure;
  try {
    ReadFiles();
  } catch (...) {
    failure = std::current_exception();
  }
  // The runner files handed over were delivered before anything the loop met itself: an error in
  // one of them is the one that stopped the import.
  if (std::exception_ptr runnerFailure = runners.Finish()) failure = runnerFailure;
  m_batch = nullptr;
  m_names = nullptr;
  m_runners = nullptr;
  m_behind = nullptr;
  CollectReports();
  if (failure) {
    try {
      StoreBatch::FlushTogether({&batch, &runners.Batch()});
    } catch (...) {
      // The error that stopped the loop is the one to report; a failed flush shares its cause.
    }
    std::rethrow_exception(failure);
  }
  StoreBatch::FlushTogether({&batch, &runners.Batch()});
  // Record times changed by the files that were filed are what the race cards must use, also when
  // the import stopped early.
  if (!m_state.changedCourses.empty()) {
    RecordTimes(m_context).LoadRecordTimes(m_context.RecordTimeList, RecordTimeFile(m_context));
  }
  if (m_readCompleted) FinishRead();
  return m_readCompleted;
}

void ImportController::ReadFiles() {
  m_phase = ImportPhase::Reading;
  const std::string total = Number(m_state.readCount);
  m_view.SetCaption("データ読込み中．．．(0/" + total + ")");
  m_view.SetReadProgress(m_state.readCount, 0);
  m_state.changedCourses.clear();

  int filesRead = 0;
  int readsSinceYield = kReadsPerYield;
  // A link that serves whole files hands each one over as a view into its own bytes; for one that
  // serves records they are gathered here.
  const bool wholeFiles = m_link.ServesWholeFiles();
  std::string_view served;
  std::string_view file;  // the content of the file being read
  std::string content;
  std::string record;
  std::string fileName;
  for (;;) {
    if (readsSinceYield >= kReadsPerYield) {
      m_progress.Yield();
      readsSinceYield = 0;
    }
    ++readsSinceYield;
    if (m_state.cancelled) {
      Fail(ImportOutcome::Kind::Cancelled, 0, kCancelled);
      break;
    }
    const int result =
        wholeFiles ? m_link.JVReadFile(served, fileName) : m_link.JVRead(record, fileName);
    if (result > 0) {
      if (wholeFiles) {
        file = served;
      } else {
        content += record;
        file = content;
      }
      continue;
    }
    if (result == jv::kEndOfFile) {
      m_view.AddLog(fileName);
      RouteFile(file);
      content.clear();
      file = {};
      m_outcome.filesRead = ++filesRead;
      m_view.SetReadProgress(m_state.readCount, filesRead);
      m_view.SetCaption("データ読込み中．．．(" + Number(filesRead) + "/" + total + ")");
      readsSinceYield = kReadsPerYield;
      continue;
    }
    if (result == jv::kAllRead) {
      m_view.AddLog(std::string("JVRead EndOfFile :0") + kCrLf);
      m_view.SetCaption("データ読込み完了(" + Number(filesRead) + "/" + total + ")");
      m_readCompleted = true;
      break;
    }
    if (result == jv::kDownloading) {
      // The next file is not in the cache yet: wait for it rather than give up the import.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      readsSinceYield = kReadsPerYield;
      continue;
    }
    const std::string line = "JVReadエラー:" + Number(result);
    const std::string detail = m_link.ReadErrorDetail();
    m_view.AddLog(line + kCrLf);
    m_view.AddLog("FileName: " + fileName);
    if (!detail.empty()) m_view.AddLog(detail);
    m_view.SetCaption(line);
    Fail(ImportOutcome::Kind::ReadFailed, result,
         line + " FileName: " + fileName + (detail.empty() ? "" : " " + detail));
    break;
  }
}

void ImportController::RouteFile(std::string_view content) {
  m_runners->ThrowIfFailed();
  StoreReport& report = m_fileReports.emplace_back();
  if (RunnerRouting::IsRunnerFile(content)) {
    m_runners->Hand(content, report);
  } else {
    m_batch->SetReport(&report);
    const RoutingTarget target{m_context, m_progress, &report, m_batch, m_names};
    RouteDeliveredFile(content, target, m_state.changedCourses);
    m_batch->SetReport(nullptr);
  }
  ++m_filesSinceFlush;
  if (m_batch->PendingBytes() + m_runners->PendingBytes() >= kFlushBytes ||
      (m_filesPerFlush > 0 && m_filesSinceFlush >= m_filesPerFlush)) {
    m_runners->Drain();
    StoreBatch::HandOverTogether({m_batch, &m_runners->Batch()}, *m_behind);
    m_filesSinceFlush = 0;
  }
}

// The refusals in delivery order, whichever thread routed the file.
void ImportController::CollectReports() {
  for (const StoreReport& file : m_fileReports) m_report.Append(file);
  m_fileReports.clear();
}

void ImportController::FinishRead() {
  m_state.rememberedFromTime = m_state.lastFileTimestamp;
  m_view.SetFromDate(m_state.rememberedFromTime);
  const TrackVariantTable kijun(m_context);
  kijun.BuildTrackVariants(m_context.TrackVariantList, m_progress);
  const std::string& changed = m_state.changedCourses;
  if (!changed.empty()) {
    m_view.SetCaption("馬場差の再構築中");
    kijun.RebuildTrackVariants(m_context.TrackVariantList, TrackVariantRebuildScope(changed),
                               m_progress);
  }
  m_view.SetCaption(kRegistered);
  m_outcome.kind = ImportOutcome::Kind::Completed;
}

void ImportController::Close() {
  const int result = m_link.JVClose();
  m_view.SetBusy(false);
  m_view.AddLog(
      (result == jv::kOk ? std::string("JVClose正常終了:") : std::string("JVCloseエラー:")) +
      Number(result) + kCrLf);
  m_view.AddLog("終了 " + Now());
  m_phase = ImportPhase::Closed;
}

void ImportController::RoutingFailed(const std::string& message) {
  // The store cannot take the delivery: the import stops with the store's message. JVClose
  // still runs so that the next import can open.
  SetTimer(false);
  m_view.AddLog(message + kCrLf);
  Fail(ImportOutcome::Kind::RoutingFailed, 0, message);
  Close();
  m_view.ShowError(message);
}

void ImportController::SaveImportSettings(bool opened) {
  if (!m_settings.Open()) {
    m_view.AddLog(std::string("設定を保存できません: ") + kSettingsKeyPath + kCrLf);
    return;
  }
  if (!m_dataSpec.empty()) m_settings.Write("Request", m_dataSpec);
  // Only an opened delivery moves the start time of the next import: a JVOpen that found nothing
  // or failed has delivered nothing that a later start time could skip.
  const std::string fromTime =
      m_state.cancelled ? m_state.rememberedFromTime : m_state.lastFileTimestamp;
  if (opened && !fromTime.empty()) {
    m_settings.Write("FromTime", fromTime);
    m_fromTimeAdvanced = fromTime != m_storedFromTime;
  }
  const std::string stored = m_settings.Read("FromTime").value_or("");
  m_context.HeaderFromTime = stored.substr(0, 8);
}

// The store could not take the delivery (a full disk, a file it cannot write) after FromTime had
// moved past it: FromTime goes back to where the import started, the last point whose data is all
// filed, and the mark stays, so that `check` tells the import did not end and the next import reads
// the rest by itself.
void ImportController::KeepFromTimeBeforeImport() {
  m_keepMark = true;
  const std::optional<ImportMark> mark = ReadImportMark(m_context.DataDir);
  const std::string before = mark ? mark->fromTime : m_storedFromTime;
  if (before.empty() || !m_settings.Open()) {
    m_view.AddLog("FromTime は " + m_state.lastFileTimestamp +
                  " に進みましたが、取り込まれていないデータがあります。" +
                  "「簡易セットアップ」か「セットアップ」で取り込み直してください" + kCrLf);
    return;
  }
  m_settings.Write("FromTime", before);
  m_state.rememberedFromTime = before;
  m_context.HeaderFromTime = before.substr(0, 8);
  m_view.AddLog(
      "FromTime を取込み前の " + before +
      " に戻しました。原因を取り除いてから通常データの取込みで残りのデータを読み込みます" + kCrLf);
}

void ImportController::Cancel() {
  SetTimer(false);
  m_link.JVCancel();
  m_state.cancelled = true;
  m_view.AddLog(std::string(kCancelled) + kCrLf);
  m_view.SetCaption(kCancelled);
  if (m_phase == ImportPhase::Downloading) {
    // JVCancel has ended the delivery; the poll stops and no JVClose is needed.
    m_view.SetBusy(false);
    Fail(ImportOutcome::Kind::Cancelled, 0, kCancelled);
    m_phase = ImportPhase::Closed;
    EndImport();
  }
}

void ImportController::EndImport() {
  const auto& refused = m_report.Messages();
  m_outcome.refusedRecords = refused.size();
  if (!refused.empty()) {
    m_view.AddLog("登録できないレコードを " + std::to_string(refused.size()) +
                  " 件読み飛ばしました");
    for (size_t i = 0; i < refused.size() && i < kListedRefusals; ++i) m_view.AddLog(refused[i]);
    if (refused.size() > kListedRefusals) {
      m_view.AddLog("ほか " + std::to_string(refused.size() - kListedRefusals) + " 件");
    }
  }
  const bool stoppedEarly = m_outcome.kind == ImportOutcome::Kind::Cancelled ||
                            m_outcome.kind == ImportOutcome::Kind::StatusFailed ||
                            m_outcome.kind == ImportOutcome::Kind::ReadFailed ||
                            m_outcome.kind == ImportOutcome::Kind::RoutingFailed;
  const bool storeFailed = m_outcome.kind == ImportOutcome::Kind::RoutingFailed;
  if (storeFailed && m_fromTimeAdvanced) {
    KeepFromTimeBeforeImport();
  } else if (stoppedEarly && m_fromTimeAdvanced) {
    const std::string backup =
        m_settings.Open() ? m_settings.Read("LastTimeBackUp").value_or("") : "";
    std::string hint = "FromTime は " + m_state.lastFileTimestamp +
                       " に進みましたが、取り込まれていないデータがあります。";
    if (backup.empty()) {
      hint += "「簡易セットアップ」か「セットアップ」で取り込み直してください";
    } else {
      hint += "リカバリー（ヘルプ→リカバリー）で前回の開始時刻 " + backup + " に戻せます";
    }
    m_view.AddLog(hint + kCrLf);
  } else if (m_outcome.kind == ImportOutcome::Kind::RoutingFailed) {
    // Nothing after the last complete write is lost: FromTime still points before it.
    m_view.AddLog("FromTime は変わっていません。原因を取り除いてからもう一度取り込むと、" +
                  std::string("同じデータを読み込み直します") + kCrLf);
  }
  m_view.RefreshHeader();
  if (m_writer) {
    if (!m_cutImportPending && !m_keepMark) RemoveImportMark(m_context.DataDir);
    m_writer.reset();
  }
}

}  // namespace kv
