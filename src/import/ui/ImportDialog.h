#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "import/ImportController.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace kv {

// What the import dialog works with; the main window hands its own (see InstallImport).
struct ImportServices {
  JvLink& link;
  SettingsStore& settings;
  ProgramContext& context;
  Progress& progress;  // StatusProgressBar of the main window; its Yield runs pending input
  std::function<void(const QString&)> mainLog;
  std::function<void()> refreshHeader;
  LocalClock clock = LocalNow;
};

// `ImportDialog` (caption "JV-Data のダウンロード・登録"): downloads JV-Data through JV-Link
// and files every delivered record in the store (ImportController). It stays on top of the
// other windows; its caption doubles as the status line. The dialog object lives for one opening;
// `state` outlives it. Closing it during an import cancels the import; while the read loop runs
// the dialog closes once the loop has stopped.
class ImportDialog : public QDialog, private ImportView {
  Q_OBJECT
 public:
  ImportDialog(ImportServices services, ImportState& state, QWidget* parent = nullptr);
  ~ImportDialog() override;

  ImportController& Controller() { return *m_controller; }
  // Replaces the application's error box (QMessageBox::critical) so that tests run headless.
  using ErrorBox = std::function<void(QWidget* parent, const QString& message)>;
  void SetErrorBox(ErrorBox box) { m_errorBox = std::move(box); }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void ButtonStartClick();
  void ButtonCancelClick();
  void TimerJVStatusTimer();

 private:
  void BuildControls();
  void ApplyProposal(const ImportProposal& proposal);
  void OptionChosen(ImportOption option, bool checked);
  ImportOption CheckedOption() const;
  void AfterImportStep();
  bool MayCloseNow();

  // ImportView
  void AddLog(std::string_view message) override;
  void MainLog(std::string_view line) override;
  void SetCaption(std::string_view caption) override;
  void SetDownloadProgress(int maximum, int position) override;
  void SetReadProgress(int maximum, int position) override;
  void SetFromDate(std::string_view fromTime) override;
  void SetBusy(bool busy) override;
  void SetStatusTimer(bool running) override;
  void RefreshHeader() override;
  void ShowError(std::string_view message) override;

  ImportServices m_services;
  std::unique_ptr<ImportController> m_controller;
  ErrorBox m_errorBox;
  bool m_busyCursor = false;
  bool m_inImportStep = false;
  bool m_closeWhenDone = false;

  QPlainTextEdit* m_memo = nullptr;
  QLineEdit* m_dataSpec = nullptr;
  QLineEdit* m_fromDate = nullptr;
  QPushButton* m_start = nullptr;
  QPushButton* m_cancel = nullptr;
  QGroupBox* m_options = nullptr;
  QRadioButton* m_normal = nullptr;
  QRadioButton* m_yearSetup = nullptr;
  QRadioButton* m_setup = nullptr;
  QProgressBar* m_downloadBar = nullptr;
  QProgressBar* m_readBar = nullptr;
  QToolButton* m_closeButton = nullptr;
  QTimer* m_timer = nullptr;
};

}  // namespace kv
