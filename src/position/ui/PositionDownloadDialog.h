#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/SettingsStore.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kv {

class PositionDownloader;

// `PositionDownloadDialog` (caption "Position.dat のダウンロード"): fetches the complete position
// data set from the URL of the "PositionUrl" setting. Opening asks the server about the file (HEAD)
// and shows what it said in `Memo1`; "OK" asks again, downloads the file, rebuilds PositionIndex,
// extends TrackVariantList and stores the server's date of the file as LastPos, then closes.
// With no URL set (a first start), opening and "OK" ask no server and say where to set one.
// The file arrives in a temporary file beside Data/position.dat and takes its place only when the
// whole body came and reads as position data; a failed transfer leaves the old file, the index,
// the track variants and LastPos as they were. While the transfer runs the dialog cannot be left.
//
// A new dialog is made for every opening. `context`, `settings` and `progress` (the main window's
// StatusProgressBar, for the track variant build) must outlive it; the caller hides the bar
// afterwards and refreshes the header's " Pos-Data" field from context.HeaderLastPos.
class PositionDownloadDialog : public QDialog {
  Q_OBJECT
 public:
  PositionDownloadDialog(ProgramContext& context, SettingsStore& settings, Progress& progress,
                         QWidget* parent);
  ~PositionDownloadDialog() override;

  // Replaces the information box of the not-found and failure messages so that tests run
  // headless.
  using MessageHook = std::function<void(const QString& text)>;
  void SetMessageHook(MessageHook hook) { m_message = std::move(hook); }
  // The downloader, for tests that must choose its proxy.
  PositionDownloader& Downloader() { return *m_downloader; }

  // The server date of the last successful HEAD, "yyyymmdd"; empty before one.
  const std::string& ServerDateText() const { return m_serverDate; }
  // True once the opening HEAD has run.
  bool Opened() const { return m_opened; }

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void FormShow();
  void BitBtn1Click();

 private:
  bool AskServer();
  void ShowMessage(const QString& text);
  void SetPanel(const QString& text);

  ProgramContext& m_context;
  SettingsStore& m_settings;
  Progress& m_progress;
  std::unique_ptr<PositionDownloader> m_downloader;
  MessageHook m_message;
  QUrl m_url;
  std::string m_serverDate;
  qint64 m_announcedLength = -1;  // the size the last HEAD gave, -1 when none
  bool m_opened = false;
  bool m_busy = false;

  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QLineEdit* m_document = nullptr;
  QPlainTextEdit* m_memo = nullptr;
  QLabel* m_panel = nullptr;
  QProgressBar* m_bar = nullptr;
};

}  // namespace kv
