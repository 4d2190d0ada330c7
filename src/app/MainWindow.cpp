#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AboutBox.h"
#include "base/ActivationDuties.h"
#include "base/SoftwareId.h"
#include "base/Startup.h"
#include "base/ui/AppFont.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ProgramLook.h"
#include "base/ui/StatusBarProgress.h"
#include "base/ui/WindowFrames.h"
#include "import/StartupLoads.h"
#include "jvlink/FolderJvLink.h"
#include "jvlink/JvLink.h"
#include "platform/KvError.h"

namespace kv {
namespace {

constexpr int kClientWidth = 832;
constexpr int kLeaveCheckMs = 100;
constexpr int kClientHeight = 614;
constexpr int kStatusPanel2Width = 120;
// Room after the last character of a status text, so that no glyph touches the panel's edge.
constexpr int kStatusTextSlack = 6;

QLineEdit* AddHeaderField(QWidget* parent, QHBoxLayout* layout, const QString& caption,
                          const char* name) {
  auto* label = new QLabel(caption, parent);
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  // As high as the font needs: a fixed 20 pixels cuts the digits of a larger font at the bottom.
  field->setFixedSize(80, std::max(20, field->sizeHint().height()));
  layout->addWidget(label);
  layout->addWidget(field);
  return field;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<SettingsStore> settings,
                       const std::filesystem::path& userDir, const std::filesystem::path& dataDir,
                       QWidget* parent)
    : MainFrame(parent), m_settings(std::move(settings)) {
  setObjectName(QStringLiteral("TfrmMain"));
  setWindowTitle(QStringLiteral("Kelvane"));
  setFont(ProgramFont());
  // Creation step 1: hints appear at once. One program icon for every window.
  UseImmediateHints();
  QApplication::setWindowIcon(ProgramIcon());

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  BuildHeader(central);
  BuildToolBar(central);
  m_mdi = new QMdiArea(central);
  m_mdi->setObjectName(QStringLiteral("MdiArea"));
  // A child larger than the frame can still be reached.
  m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column->addWidget(central->findChild<QWidget*>(QStringLiteral("HeaderStrip")));
  column->addWidget(m_toolPanel);
  column->addWidget(m_mdi, 1);
  setCentralWidget(central);
  BuildMenu();
  BuildStatusBar();
  m_progress = std::make_unique<StatusBarProgress>(m_statusProgressBar, statusBar());
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

  // Creation steps 2-6: folder trees, working folder, then the start-up loads of the lists.
  try {
    CreateFolderTrees(m_context, userDir, dataDir);
    QDir::setCurrent(QString::fromStdString(dataDir.string()));
    m_log = ProgramLog(dataDir / "Kelvane.log");
    // Step 6: every load runs; one that fails is reported below and leaves its list empty.
    RunStartupLoads(m_context);
  } catch (const KvError& e) {
    m_creationError = QString::fromUtf8(e.what());
    QMessageBox::critical(this, QStringLiteral("Kelvane"), m_creationError);
  }

  m_link = std::make_unique<FolderJvLink>(*m_settings, JvCacheFolder(dataDir));
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          &MainWindow::ApplicationStateChanged);
  m_leaveCheck = new QTimer(this);
  m_leaveCheck->setObjectName(QStringLiteral("LeaveCheck"));
  m_leaveCheck->setSingleShot(true);
  m_leaveCheck->setInterval(kLeaveCheckMs);
  connect(m_leaveCheck, &QTimer::timeout, this, [this] {
    if (QApplication::activeWindow() == nullptr) m_activationDutiesArmed = true;
  });
  KeepWindowFramesSound(this);
  m_cautionBox = new kv::CautionBox(this);
  m_aboutBox = new AboutBox(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildHeader(QWidget* parent) {
  auto* strip = new QWidget(parent);
  strip->setObjectName(QStringLiteral("HeaderStrip"));
  auto* exit = new QToolButton(strip);
  exit->setObjectName(QStringLiteral("SpeedButtonExit"));
  exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  exit->setIconSize(QSize(24, 24));
  exit->setGeometry(9, 4, 32, 32);
  exit->setToolTip(QStringLiteral("終了"));
  connect(exit, &QToolButton::clicked, this, &QWidget::close);

  auto* updated = new QGroupBox(QStringLiteral("    最終更新"), strip);
  updated->setObjectName(QStringLiteral("PanelLastUpdate"));
  auto* row = new QHBoxLayout(updated);
  row->setContentsMargins(6, 0, 6, 2);
  m_jvDataField = AddHeaderField(updated, row, QStringLiteral(" JV-Data"), "JVDataField");
  m_posDataField = AddHeaderField(updated, row, QStringLiteral(" Pos-Data"), "PosDataField");
  // The panel is 38 pixels high in the program's own font; a font that needs more (its title
  // and fields) gets it, and the 40-pixel strip grows with it.
  const int panelHeight = std::max(38, updated->sizeHint().height());
  updated->setGeometry(50, 0, 330, panelHeight);
  strip->setFixedHeight(std::max(40, panelHeight + 2));

  auto* odds = new QGroupBox(QStringLiteral(" Odds"), strip);
  odds->setObjectName(QStringLiteral("PanelOdds"));
  odds->setGeometry(390, 0, 120, panelHeight);
  m_oddsStatus = new QLabel(odds);
  m_oddsStatus->setObjectName(QStringLiteral("OddsStatus"));
  m_oddsStatus->setAlignment(Qt::AlignCenter);
  m_oddsStatus->setGeometry(6, panelHeight - 24, 108, 20);
  odds->hide();
  m_oddsPanel = odds;
}

void MainWindow::BuildToolBar(QWidget* parent) {
  m_toolPanel = new QWidget(parent);
  m_toolPanel->setObjectName(QStringLiteral("ToolPanel"));
  auto* row = new QHBoxLayout(m_toolPanel);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  struct ToolButton {
    const char* name;
    QString text;
    QString hint;
  };
  const ToolButton buttons[] = {
      {"ButtonRead", QStringLiteral("開催選択"),
       QStringLiteral("開催日を選んで、その日のレース一覧を開きます")},
      {"ButtonFilter", QStringLiteral("フィルター設定"),
       QStringLiteral("注目馬を選ぶユーザーフィルターを編集します")},
      {"ButtonRecord", QStringLiteral("レコード"),
       QStringLiteral("レコードタイムと基準タイムの一覧を開きます")},
      {"ButtonPositionData", QStringLiteral("展開データ取得"),
       QStringLiteral("展開データ（Position.dat）をダウンロードして登録します")},
      {"ButtonJVLink", QStringLiteral("Ｄａｔａ.Ｌａｂ取込み"),
       QStringLiteral("JV-Data をダウンロードして取り込みます")},
  };
  for (const auto& [name, text, hint] : buttons) {
    auto* button = new QPushButton(text, m_toolPanel);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setFixedSize(110, 24);
    button->setEnabled(false);  // each feature enables its own button when it is wired in
    row->addWidget(button);
    m_buttons[button->objectName()] = button;
  }
  row->addStretch(1);
  m_toolField = new QLineEdit(m_toolPanel);
  m_toolField->setObjectName(QStringLiteral("SearchField"));
  m_toolField->setPlaceholderText(QStringLiteral("馬名・レース名・騎手名 (Ctrl+F)"));
  m_toolField->setClearButtonEnabled(true);
  m_toolField->setFixedWidth(220);
  m_toolField->setEnabled(false);
  row->addWidget(m_toolField);
}

QAction* MainWindow::AddAction(QMenu* menu, const char* name, const QString& text) {
  auto* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(false);
  m_actions[action->objectName()] = action;
  return action;
}

void MainWindow::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  AddAction(file, "S1", QStringLiteral("出馬表選択(&S)"));
  AddAction(file, "T1", QStringLiteral("レコード(&T)"));
  AddAction(file, "Find1", QStringLiteral("検索(&F)"))->setShortcut(QKeySequence::Find);
  file->addSeparator();
  QAction* exit = AddAction(file, "X1", QStringLiteral("終了(&X)"));
  exit->setEnabled(true);
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* data = menuBar()->addMenu(QStringLiteral("データ登録(&D)"));
  AddAction(data, "JRAVANJ1", QStringLiteral("JRA-VAN登録(&J)"));
  QMenu* positions = data->addMenu(QStringLiteral("展開データ登録(&I)"));
  AddAction(positions, "M1", QStringLiteral("マニュアル(&M)"));
  AddAction(positions, "A1", QStringLiteral("オート(&A)"));

  QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
  AddAction(options, "JVLinkL1", QStringLiteral("JVLink設定(&L)"));
  AddAction(options, "PosUrl1", QStringLiteral("展開データ取得先(&D)"));
  options->addSeparator();
  AddAction(options, "U1", QStringLiteral("ユーザーフィルター(&U)"));
  AddAction(options, "G1", QStringLiteral("フィルターのインポート(&G)"));
  AddAction(options, "P2", QStringLiteral("フィルターのエクスポート(&P)"));
  options->addSeparator();
  AddAction(options, "N8", QStringLiteral("予想係数(&Y)"));
  AddAction(options, "B1", QStringLiteral("予想係数のインポート(&B)"));
  AddAction(options, "N9", QStringLiteral("予想係数のエクスポート(&N)"));
  options->addSeparator();
  AddAction(options, "Q1", QStringLiteral("パラメーターのインポート(&Q)"));
  options->addSeparator();
  QAction* csv = AddAction(options, "W1", QStringLiteral("CSVファイル(&W)"));
  csv->setCheckable(true);
  csv->setEnabled(true);
  options->addSeparator();
  AddAction(options, "E1", QStringLiteral("データ消去(&E)"));
  AddAction(options, "Z1", QStringLiteral("JVファイル消去(&Z)"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  AddAction(help, "C1", QStringLiteral("ヘルプ：目次(&C)"));
  AddAction(help, "R1", QStringLiteral("リカバリー(&R)"));
  help->addSeparator();
  QAction* version = AddAction(help, "V1", QStringLiteral("バージョン情報(&V)"));
  version->setEnabled(true);
  connect(version, &QAction::triggered, this, [this] { m_aboutBox->exec(); });
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  m_statusPanel1 = new QLabel(bar);
  m_statusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  m_statusPanel1->setFixedWidth(500);
  m_statusPanel2 = new QLabel(bar);
  m_statusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
  m_statusPanel2->setFixedWidth(kStatusPanel2Width);
  bar->addWidget(m_statusPanel1);
  bar->addWidget(m_statusPanel2);
  // Lies over the first panel: 1 px from the left, 2 px from the top, panel width less 2.
  m_statusProgressBar = new QProgressBar(bar);
  m_statusProgressBar->setObjectName(QStringLiteral("StatusProgressBar"));
  m_statusProgressBar->setTextVisible(false);
  m_statusProgressBar->setGeometry(1, 2, 500 - 2, bar->sizeHint().height() - 2);
  m_statusProgressBar->hide();
}

QAction* MainWindow::Action(const QString& name) const {
  auto it = m_actions.find(name);
  return it == m_actions.end() ? nullptr : it->second;
}

QPushButton* MainWindow::ToolButton(const QString& name) const {
  auto it = m_buttons.find(name);
  return it == m_buttons.end() ? nullptr : it->second;
}

void MainWindow::SetToolPanelVisible(bool visible) { m_toolPanel->setVisible(visible); }

void MainWindow::SetStatusText(const QString& text) { m_statusPanel1->setText(text); }

// The second panel is 120 pixels wide, wider for a text the font in use draws wider: the mode
// texts of the race card and the activation text of a class race do not fit in 120.
void MainWindow::SetStatusText2(const QString& text) {
  m_statusPanel2->setText(text);
  const int drawn = m_statusPanel2->fontMetrics().horizontalAdvance(text) + kStatusTextSlack;
  m_statusPanel2->setFixedWidth(std::max(kStatusPanel2Width, drawn));
}

QString MainWindow::StatusText2() const { return m_statusPanel2->text(); }

void MainWindow::SetOddsStatusText(const QString& text) { m_oddsStatus->setText(text); }

QString MainWindow::OddsStatusText() const { return m_oddsStatus->text(); }

void MainWindow::Log(const QString& line) { m_log.Write(line.toStdString()); }

void MainWindow::RefreshHeader() {
  m_jvDataField->setText(QString::fromStdString(m_context.HeaderFromTime));
  m_posDataField->setText(QString::fromStdString(m_context.HeaderLastPos));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  ReadShowSettings(*m_settings, m_context);
  RefreshHeader();
  int result = m_link->JVInit(kSoftwareId);
  Log((result == 0 ? QStringLiteral("JVInit正常終了:") : QStringLiteral("JVInitエラー:")) +
      QString::number(result) + QStringLiteral("\r\n"));
}

void MainWindow::AddActivationDuty(std::function<void()> duty) {
  m_activationDuties.push_back(std::move(duty));
}

void MainWindow::AddEveryActivationDuty(std::function<void()> duty) {
  m_everyActivationDuties.push_back(std::move(duty));
}

void MainWindow::EnableCommand(const QString& actionName, const QString& buttonName,
                               std::function<void()> command) {
  auto shared = std::make_shared<std::function<void()>>(std::move(command));
  if (QAction* action = Action(actionName)) {
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, [shared] { (*shared)(); });
  }
  if (QPushButton* button = ToolButton(buttonName)) {
    button->setEnabled(true);
    connect(button, &QPushButton::clicked, this, [shared] { (*shared)(); });
  }
}

void MainWindow::ApplicationStateChanged(Qt::ApplicationState state) {
  if (state != Qt::ApplicationActive) m_activationDutiesArmed = true;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) {
    // Where the platform reports no application state (offscreen, some window managers), the
    // user has left the program when, a moment after the frame lost activation, no window of
    // the program is active.
    if (m_runningActivationDuties) {
      m_dutyWindowOpened = true;
    } else {
      m_leaveCheck->start();
    }
    return;
  }
  // A modal dialog that a duty opens hands activation back when it closes; running the duties
  // from inside that dialog's own event loop would stack dialog upon dialog.
  RunActivationDuties();
}

void MainWindow::RunActivationDuties() {
  if (m_runningActivationDuties) return;
  const ActivationRun run = DutiesOnActivation(m_activationDutiesArmed, m_dutyWindowOpened);
  m_dutyWindowOpened = false;
  if (run.storeDuties) m_activationDutiesArmed = false;
  m_runningActivationDuties = true;
  if (run.storeDuties) {
    for (const auto& duty : m_activationDuties) duty();
  }
  if (run.everyActivationDuties) {
    for (const auto& duty : m_everyActivationDuties) duty();
  }
  m_runningActivationDuties = false;
}

void MainWindow::StoreErased() {
  // The child windows show days of the store that is gone.
  m_mdi->closeAllSubWindows();
  ProgramContext& c = m_context;
  for (NameValueList* list :
       {&c.PositionIndex, &c.TrackVariantList, &c.RecordTimeList, &c.FurlongStdList, &c.FilterList,
        &c.ParamList, &c.PrevWeekTally, &c.ThisWeekTally, &c.ThisWeekDays, &c.PrevWeekDays,
        &c.JockeyList, &c.RatioList}) {
    list->Clear();
  }
  c.PrevWeekDayCount = 0;
  c.CurrentMeetingDay = MeetingDay{};
  try {
    CreateFolderTrees(c, c.UserDir, c.DataDir);
    QDir::setCurrent(QString::fromStdString(c.DataDir.string()));
    RunStartupLoads(c);
  } catch (const KvError& e) {
    QMessageBox::critical(this, QStringLiteral("Kelvane"), QString::fromUtf8(e.what()));
  }
  m_activationDutiesArmed = true;
  emit activationDutiesArmed();
  // The user is at the program: the activation that returns from the closed confirmation is the
  // next one. Where none comes (no window manager), the duties run from here; once run, they are
  // disarmed, so a late activation does not run them twice.
  QTimer::singleShot(0, this, &MainWindow::RunActivationDuties);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  m_context.CurrentMeetingDay.Courses.clear();
  QMainWindow::closeEvent(event);
}

}  // namespace kv
