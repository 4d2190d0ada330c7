/*
 * Runs one download of the position data as a dialog that stays locked while the server is being
 * asked or the file is being fetched. Showing it queues FormShow, which sends the first HEAD; OK
 * goes through AskServer again, hands the URL, announced length and server date to
 * DownloadPositionData, and closes with Accepted only if that reports the data registered. m_busy
 * spans both phases and makes OK, Cancel and closing do nothing. The downloader reports back
 * through two callbacks that write to the bar, the panel and the memo.
 */
#include "position/ui/PositionDownloadDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <climits>

#include "position/qt/PositionDownloader.h"

namespace kv {
namespace {

const QString kNotFound = QStringLiteral("指定したページまたはファイルが見つかりませんでした．");
// On a first start nothing is set yet: the server is not asked, and the user learns where to set
// the URL.
const QString kNoUrl = QStringLiteral(
    "展開データの取得先 URL が設定されていません．\n"
    "オプションメニューの「展開データ取得先」で設定してください．");

// The hourglass for as long as the object lives.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
  // gives it on an early return or an exception too.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time and unbalance that stack.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// QProgressBar counts in int; a larger file is shown in KiB.
int BarUnits(qint64 bytes, qint64 total) {
  // Value and maximum must be converted with the same total, or they end up in different units. A
  // total of 3,221,225,472 bytes exceeds INT_MAX and becomes 3,145,728 KiB, so half of it shows as
  // 1,572,864.
  return static_cast<int>(total > INT_MAX ? bytes / 1024 : bytes);
}

}  // namespace

PositionDownloadDialog::PositionDownloadDialog(ProgramContext& context, SettingsStore& settings,
                                               Progress& progress, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_settings(settings),
      m_progress(progress),
      m_downloader(std::make_unique<PositionDownloader>()) {
  setObjectName(QStringLiteral("TDownLoadDlg"));
  setWindowTitle(QStringLiteral("Position.dat のダウンロード"));
  setFixedSize(318, 195);

  m_ok =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("BitBtn1"));
  m_ok->setGeometry(8, 8, 75, 25);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                             QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("BitBtn2"));
  m_cancel->setGeometry(8, 39, 75, 25);
  m_document = new QLineEdit(this);
  m_document->setObjectName(QStringLiteral("Edit1"));
  m_document->setGeometry(89, 8, 221, 21);
  m_document->setReadOnly(true);
  m_panel = new QLabel(this);
  m_panel->setObjectName(QStringLiteral("Panel1"));
  m_panel->setGeometry(112, 39, 185, 25);
  m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_panel->setAlignment(Qt::AlignCenter);
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("Memo1"));
  m_memo->setGeometry(8, 70, 302, 95);
  m_memo->setReadOnly(true);
  m_bar = new QProgressBar(this);
  m_bar->setObjectName(QStringLiteral("ProgressBar1"));
  m_bar->setGeometry(8, 171, 302, 17);
  m_bar->setTextVisible(false);
  m_bar->setValue(0);

  m_downloader->onProgress = [this](qint64 received, qint64 total) {
    // An unknown or zero total leaves the maximum alone, because a QProgressBar whose minimum and
    // maximum are both 0 turns into a busy indicator.
    if (total > 0) m_bar->setMaximum(BarUnits(total, total));
    m_bar->setValue(BarUnits(received, total));
    if (total >= 0) SetPanel(RemainingText(received, total));
  };
  m_downloader->onStatus = [this](const QString& line) { m_memo->appendPlainText(line); };
  m_message = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
  connect(m_ok, &QPushButton::clicked, this, &PositionDownloadDialog::BitBtn1Click);
  // Connected to the override in this class, so Cancel meets the same m_busy test as the Escape
  // key.
  connect(m_cancel, &QPushButton::clicked, this, &PositionDownloadDialog::reject);

  // Read once per dialog: a URL stored while this one is open is not picked up by it.
  m_url = StoredPositionUrl(m_settings);
}

// Defined here because the header only forward-declares PositionDownloader, and unique_ptr needs
// the complete type to delete it.
PositionDownloadDialog::~PositionDownloadDialog() = default;

void PositionDownloadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can come more than once, for instance after the dialog was hidden; only the first
  // may start the opening HEAD.
  if (m_opened || m_busy) return;
  m_busy = true;
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  // Let the dialog paint before the server is asked.
  QTimer::singleShot(0, this, &PositionDownloadDialog::FormShow);
}

void PositionDownloadDialog::FormShow() {
  {
    WaitCursor wait;
    m_document->setText(m_url.fileName());
    AskServer();
  }
  // Set even when the HEAD failed or no URL is stored, and OK is enabled regardless, so the user
  // can try again from the same dialog.
  m_opened = true;
  m_busy = false;
  m_ok->setEnabled(true);
  m_cancel->setEnabled(true);
}

// HEAD of the URL: the not-found message on failure; otherwise the server date is remembered and,
// on the first success, the information lines are shown.
bool PositionDownloadDialog::AskServer() {
  if (m_url.isEmpty()) {
    ShowMessage(kNoUrl);
    return false;
  }
  const PositionHead head = m_downloader->Head(m_url);
  if (!head.found) {
    ShowMessage(kNotFound);
    return false;
  }
  const std::string date = ServerDate(head.lastModified);
  // A reply without a date does not erase one already known: with "20240105" held and an empty
  // date now, "20240105" stays. The length below has no such rule and follows the latest
  // successful HEAD.
  if (!date.empty() || m_serverDate.empty()) m_serverDate = date;
  m_announcedLength = head.contentLength;
  // The memo's text serves as the "already shown" flag, so if the opening HEAD failed and left it
  // empty, the one sent by OK fills it in.
  if (m_memo->toPlainText().isEmpty()) {
    for (const QString& line : HeadInfoLines(head)) m_memo->appendPlainText(line);
  }
  return true;
}

void PositionDownloadDialog::BitBtn1Click() {
  if (m_busy) return;
  m_busy = true;
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  m_memo->appendPlainText(QString());
  SetPanel(QString());
  m_bar->setValue(0);
  // Stays false when AskServer fails, which has then shown its own message; the dialog closes
  // either way.
  bool registered = false;
  {
    WaitCursor wait;
    if (AskServer()) {
      const PositionDownloadOutcome outcome = DownloadPositionData(
          *m_downloader, m_url, m_announcedLength, m_context, m_settings, m_serverDate, m_progress,
          [this](const std::string& text) { SetPanel(QString::fromStdString(text)); });
      registered = outcome.registered;
      if (!registered) {
        ShowMessage(QStringLiteral("ダウンロードできませんでした．\n") + outcome.error);
      }
    }
    // Reached after a refused HEAD and a failed transfer as well as after success.
    m_downloader->Disconnect();
  }
  // Cleared before done so that the guards in reject and closeEvent no longer hold the dialog
  // open.
  m_busy = false;
  done(registered ? QDialog::Accepted : QDialog::Rejected);
}

void PositionDownloadDialog::reject() {
  if (m_busy) return;  // the transfer must end first
  QDialog::reject();
}

// Covers the window's close button; ignoring the event keeps the dialog on screen.
void PositionDownloadDialog::closeEvent(QCloseEvent* event) {
  if (m_busy) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void PositionDownloadDialog::ShowMessage(const QString& text) {
  if (m_message) m_message(text);
}

void PositionDownloadDialog::SetPanel(const QString& text) {
  m_panel->setText(text);
  // The work runs inside a slot, so the label is painted at once instead of waiting for the event
  // loop to get its turn.
  m_panel->repaint();
}

}  // namespace kv
