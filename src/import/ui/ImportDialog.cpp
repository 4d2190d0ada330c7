/*
 * Puts the import on screen and passes clicks, timer ticks and close requests to an
 * ImportController, which reports back through the ImportView methods at the end. The controls are
 * built first, since the controller's proposal is written into them. Start and timer handlers
 * bracket their controller call with m_inImportStep and finish in AfterImportStep. That flag keeps
 * ticks from nesting and holds back a close until the running call has returned.
 */
#include "import/ui/ImportDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace kv {
namespace {

const QString kCaption = QStringLiteral("JV-Data のダウンロード・登録");

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLineEdit* AddField(QGridLayout* grid, int row, const QString& label, const char* name,
                    QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  grid->addWidget(new QLabel(label, parent), row, 0);
  grid->addWidget(field, row, 1);
  return field;
}

QProgressBar* AddBar(QGridLayout* grid, int row, const QString& label, const char* name,
                     QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setRange(0, 100);
  bar->setValue(0);
  grid->addWidget(new QLabel(label, parent), row, 0);
  grid->addWidget(bar, row, 1);
  return bar;
}

}  // namespace

ImportDialog::ImportDialog(ImportServices services, ImportState& state, QWidget* parent)
    : QDialog(parent), m_services(std::move(services)) {
  setObjectName(QStringLiteral("TfrmJVLinkDialog"));
  setWindowTitle(kCaption);
  // On top of the other windows, with the system menu as the only border icon.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  // ShowError goes through this function object. The default box is modal and runs its own event
  // loop, so ticks and clicks can arrive while it is open.
  m_errorBox = [](QWidget* box, const QString& message) {
    QMessageBox::critical(box, QStringLiteral("Kelvane"), message);
  };
  BuildControls();
  ImportView& view = *this;
  // Built from m_services, since the parameter was moved from in the initialiser list.
  m_controller =
      std::make_unique<ImportController>(m_services.link, m_services.settings, m_services.context,
                                         m_services.progress, view, state, m_services.clock);
  // Applied before the toggled signals are connected; otherwise checking the proposed option would
  // call OptionChosen and replace the proposed date.
  ApplyProposal(m_controller->Show());

  connect(m_start, &QPushButton::clicked, this, &ImportDialog::ButtonStartClick);
  connect(m_cancel, &QPushButton::clicked, this, &ImportDialog::ButtonCancelClick);
  connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
  connect(m_timer, &QTimer::timeout, this, &ImportDialog::TimerJVStatusTimer);
  const std::pair<QRadioButton*, ImportOption> options[] = {
      {m_normal, ImportOption::Normal},
      {m_yearSetup, ImportOption::QuickSetup},
      {m_setup, ImportOption::FullSetup},
  };
  for (const auto& [button, option] : options) {
    // The init-capture copies the option into the lambda, which outlives the loop and its
    // structured binding.
    connect(button, &QRadioButton::toggled, this,
            [this, option = option](bool checked) { OptionChosen(option, checked); });
  }
}

ImportDialog::~ImportDialog() {
  // Override cursors belong to the whole application, so one left set would outlast the dialog.
  if (m_busyCursor) QApplication::restoreOverrideCursor();
}

void ImportDialog::BuildControls() {
  auto* column = new QVBoxLayout(this);
  // No resizing: with a fixed size the window manager offers neither maximise nor a resize border.
  column->setSizeConstraint(QLayout::SetFixedSize);

  auto* top = new QHBoxLayout();
  m_options = new QGroupBox(QStringLiteral("取得データ"), this);
  m_options->setObjectName(QStringLiteral("GroupBox1"));
  auto* optionColumn = new QVBoxLayout(m_options);
  m_normal = new QRadioButton(QStringLiteral("通常データ"), m_options);
  m_normal->setObjectName(QStringLiteral("rbtNormal"));
  m_normal->setChecked(true);
  m_yearSetup = new QRadioButton(QStringLiteral("簡易セットアップ"), m_options);
  m_yearSetup->setObjectName(QStringLiteral("rbtYearSetUp"));
  m_setup = new QRadioButton(QStringLiteral("セットアップ"), m_options);
  m_setup->setObjectName(QStringLiteral("rbtSetup"));
  for (QRadioButton* button : {m_normal, m_yearSetup, m_setup}) optionColumn->addWidget(button);
  top->addWidget(m_options);

  auto* fields = new QGridLayout();
  m_dataSpec = AddField(fields, 0, QStringLiteral("ファイル識別コード"), "txtDataSpec", this);
  m_fromDate = AddField(fields, 1, QStringLiteral("データ最終更新（前回）"), "txtFromDate", this);
  top->addLayout(fields, 1);
  m_closeButton = new QToolButton(this);
  m_closeButton->setObjectName(QStringLiteral("SpeedButton1"));
  m_closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  m_closeButton->setIconSize(QSize(24, 24));
  top->addWidget(m_closeButton, 0, Qt::AlignTop);
  column->addLayout(top);

  auto* buttons = new QHBoxLayout();
  m_start = new QPushButton(QStringLiteral("データ取込み開始"), this);
  m_start->setObjectName(QStringLiteral("ButtonStart"));
  m_cancel = new QPushButton(QStringLiteral("データ取込み中止"), this);
  m_cancel->setObjectName(QStringLiteral("ButtonCancel"));
  for (QPushButton* button : {m_start, m_cancel}) {
    // In a QDialog an auto-default button is pressed by Enter; without this, Enter in one of the
    // text fields could start an import.
    button->setAutoDefault(false);
    button->setMinimumSize(button->sizeHint().width() + 32, button->sizeHint().height() + 6);
  }
  buttons->setSpacing(12);
  buttons->addWidget(m_start);
  buttons->addWidget(m_cancel);
  buttons->addStretch(1);
  column->addLayout(buttons);

  auto* bars = new QGridLayout();
  m_downloadBar = AddBar(bars, 0, QStringLiteral("ダウンロード"), "ProgressBar1", this);
  m_readBar = AddBar(bars, 1, QStringLiteral("読込み"), "ProgressBar2", this);
  column->addLayout(bars);

  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("Memo1"));
  m_memo->setReadOnly(true);
  m_memo->setMinimumSize(480, 200);
  column->addWidget(m_memo, 1);

  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("TimerJVStatus"));
  // In milliseconds. The timer stays idle until SetStatusTimer(true).
  m_timer->setInterval(10);
}

// The full setup has no enabling flag, so that option stays selectable. Checking one button
// unchecks the others, because radio buttons with the same parent are exclusive.
void ImportDialog::ApplyProposal(const ImportProposal& proposal) {
  m_dataSpec->setText(QString::fromStdString(proposal.dataSpec));
  m_fromDate->setText(QString::fromStdString(proposal.fromDate));
  m_normal->setEnabled(proposal.normalEnabled);
  m_yearSetup->setEnabled(proposal.quickSetupEnabled);
  switch (proposal.checked) {
    case ImportOption::Normal:
      m_normal->setChecked(true);
      break;
    case ImportOption::QuickSetup:
      m_yearSetup->setChecked(true);
      break;
    case ImportOption::FullSetup:
      m_setup->setChecked(true);
      break;
  }
}

void ImportDialog::OptionChosen(ImportOption option, bool checked) {
  // A change of option emits toggled twice, once for the button going off and once for the one
  // going on; only the latter sets the date, replacing whatever was typed in the field.
  if (checked) m_fromDate->setText(QString::fromStdString(m_controller->FromDateFor(option)));
}

// One of the three is always checked, so neither normal nor full setup means the quick one.
ImportOption ImportDialog::CheckedOption() const {
  if (m_normal->isChecked()) return ImportOption::Normal;
  return m_setup->isChecked() ? ImportOption::FullSetup : ImportOption::QuickSetup;
}

void ImportDialog::ButtonStartClick() {
  if (m_controller->Running()) return;
  // Set before the call, so that a tick or a close request handled during Start finds the step
  // already marked.
  m_inImportStep = true;
  m_start->setEnabled(false);
  try {
    m_controller->Start(m_dataSpec->text().toStdString(), m_fromDate->text().toStdString(),
                        CheckedOption());
  } catch (const std::exception& e) {
    // Shown while the step is still marked: ticks arriving behind the message box are dropped, and
    // a close request waits for AfterImportStep.
    ShowError(e.what());
  }
  // Reached after an error too, so the start button comes back unless the controller is still
  // running.
  AfterImportStep();
}

void ImportDialog::TimerJVStatusTimer() {
  if (m_inImportStep) return;  // a tick that arrives while the read loop yields
  m_inImportStep = true;
  try {
    m_controller->PollDownload();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  AfterImportStep();
}

void ImportDialog::ButtonCancelClick() {
  m_controller->Cancel();
  // Inside a step this click was handled further down the stack of Start or PollDownload. Clearing
  // the flag here would let ticks nest, so the outer handler does the finishing once its call
  // returns.
  if (!m_inImportStep) AfterImportStep();
}

void ImportDialog::AfterImportStep() {
  // Cleared before close(), which asks MayCloseNow and would be refused again with the flag still
  // set.
  m_inImportStep = false;
  m_start->setEnabled(!m_controller->Running());
  // While the controller still runs, the postponed close stays noted and is tried again after the
  // next step.
  if (m_closeWhenDone && !m_controller->Running()) {
    m_closeWhenDone = false;
    close();
  }
}

// Closing during a download cancels it at once; during the read loop the loop is stopped and the
// dialog closes after it, since the loop runs on this dialog's stack.
bool ImportDialog::MayCloseNow() {
  if (m_controller->Running()) m_controller->Cancel();
  if (m_inImportStep) {
    m_closeWhenDone = true;
    return false;
  }
  return true;
}

void ImportDialog::closeEvent(QCloseEvent* event) {
  if (!MayCloseNow()) {
    event->ignore();
    return;
  }
  // QDialog::closeEvent calls reject() on a visible dialog, so MayCloseNow is asked twice on this
  // path; the step flag is still clear the second time.
  QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so it needs the same check as closeEvent.
void ImportDialog::reject() {
  if (MayCloseNow()) QDialog::reject();
}

void ImportDialog::AddLog(std::string_view message) {
  for (const std::string& line : LogLines(message)) m_memo->appendPlainText(FromUtf8(line));
}

void ImportDialog::MainLog(std::string_view line) {
  if (m_services.mainLog) m_services.mainLog(FromUtf8(line));
}

void ImportDialog::SetCaption(std::string_view caption) { setWindowTitle(FromUtf8(caption)); }

// A maximum of 0 would turn the bar into a busy indicator.
void ImportDialog::SetDownloadProgress(int maximum, int position) {
  m_downloadBar->setRange(0, std::max(maximum, 1));
  m_downloadBar->setValue(position);
}

void ImportDialog::SetReadProgress(int maximum, int position) {
  // Maximum 0 with position 0 gives the range 0 to 1 and an empty bar, as for the download.
  m_readBar->setRange(0, std::max(maximum, 1));
  m_readBar->setValue(position);
}

void ImportDialog::SetFromDate(std::string_view fromTime) {
  m_fromDate->setText(FromUtf8(fromTime));
}

void ImportDialog::SetBusy(bool busy) {
  // Qt stacks override cursors. Setting busy twice would push two and need two restores, so only a
  // change of state gets through.
  if (busy == m_busyCursor) return;
  m_busyCursor = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void ImportDialog::SetStatusTimer(bool running) {
  if (running) {
    m_timer->start();
  } else {
    m_timer->stop();
  }
}

void ImportDialog::RefreshHeader() {
  if (m_services.refreshHeader) m_services.refreshHeader();
}

void ImportDialog::ShowError(std::string_view message) {
  // With no function set, the message is dropped.
  if (m_errorBox) m_errorBox(this, FromUtf8(message));
}

}  // namespace kv
