// The position data commands in the main window: the manual registration's messages, captions and
// mode texts, the automatic mode's dialog, the commands' enabling and the activation duty that
// opens the download dialog while Data/position.dat is missing.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/MainWindow.h"
#include "base/ui/Dialogs.h"
#include "platform/FileIo.h"
#include "position/PositionFile.h"
#include "position/ui/PositionCommands.h"
#include "position/ui/PositionDownloadDialog.h"
#include "support/FixedClock.h"

using namespace kv;

namespace {

const std::string kRaceA =
    "2019072005030101"
    "160011"
    "00";
const std::string kRaceB =
    "2019072105030201"
    "120017"
    "00";

struct Shown {
  QString window;  // the modal window's caption
  QString text;    // its message (empty for the download dialog)
  QString mode;    // the second status panel while it was up
};

// Answers every modal window a command opens, recording what it showed: the caution box and
// message boxes are confirmed, the download dialog is cancelled once its opening has run.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(MainWindow& main) : m_main(main) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(5);
  }
  std::vector<Shown> shown;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    const QString mode = m_main.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text();
    if (auto* caution = qobject_cast<CautionBox*>(modal)) {
      shown.push_back({caution->windowTitle(), caution->Message(), mode});
      caution->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      shown.push_back({box->windowTitle(), box->text(), mode});
      box->accept();
    } else if (auto* dialog = qobject_cast<PositionDownloadDialog*>(modal);
               dialog && dialog->Opened()) {
      shown.push_back({dialog->windowTitle(), QString(), mode});
      dialog->reject();
    }
  }

  MainWindow& m_main;
  QTimer m_timer;
};

// True while the main window's check whether the user has left the program is still to run.
bool LeaveCheckPending(const QWidget& main) {
  const auto timers = main.findChildren<QTimer*>(QStringLiteral("LeaveCheck"));
  return std::any_of(timers.begin(), timers.end(), [](const QTimer* t) { return t->isActive(); });
}

}  // namespace

class PositionCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void commandsAreEnabled();
  void manualModeReportsItsOutcome_data();
  void manualModeReportsItsOutcome();
  void additionAddsOnlyNewRacesAndShowsLastPos();
  void largeAdditionRepaintsTheBarOnlyWhenItsFillChanges();
  void automaticModeRunsTheDownloadDialog();
  void activationOpensTheDownloadDialogWhilePositionDataIsMissing();

 private:
  void PlaceCandidate(const char* name, const std::vector<std::string>& lines);
  QString ModeText() const {
    return m_main->findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text();
  }

  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_main;
  MemorySettingsStore* m_settings = nullptr;
};

void PositionCommandsTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  auto settings = std::make_unique<MemorySettingsStore>();
  m_settings = settings.get();
  const std::filesystem::path root = m_dir->path().toStdString();
  m_main = std::make_unique<MainWindow>(std::move(settings), root / "Documents/Kelvane",
                                        root / "share/Kelvane");
  InstallPositionData(*m_main);
}

void PositionCommandsTest::cleanup() {
  m_main.reset();
  m_dir.reset();
}

void PositionCommandsTest::PlaceCandidate(const char* name, const std::vector<std::string>& lines) {
  NameValueList list;
  for (const auto& line : lines) list.Add(line);
  NoProgress progress;
  PositionFile().SavePositions(list, m_main->Context().UserDir / name, progress);
}

void PositionCommandsTest::commandsAreEnabled() {
  QVERIFY(m_main->Action(QStringLiteral("A1"))->isEnabled());
  QVERIFY(m_main->Action(QStringLiteral("M1"))->isEnabled());
  QVERIFY(m_main->ToolButton(QStringLiteral("ButtonPositionData"))->isEnabled());
}

void PositionCommandsTest::manualModeReportsItsOutcome_data() {
  QTest::addColumn<QString>("candidate");  // file placed in UserDir; "" for none
  QTest::addColumn<QString>("lastPos");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("setAside");  // the candidate ends in Data/P_DATA/OLD
  QTest::newRow("neither file") << QString() << QStringLiteral("20000101")
                                << QStringLiteral("注意！")
                                << QStringLiteral("ファイルがありません") << false;
  QTest::newRow("newer replacement")
      << QStringLiteral("Position.dat") << QStringLiteral("20000101") << QStringLiteral("登録完了")
      << QStringLiteral("登録しました") << false;
  QTest::newRow("old addition") << QStringLiteral("LastPos.dat") << QStringLiteral("20991231")
                                << QStringLiteral("注意！") << QStringLiteral("古いファイルです")
                                << true;
}

void PositionCommandsTest::manualModeReportsItsOutcome() {
  QFETCH(QString, candidate);
  QFETCH(QString, lastPos);
  QFETCH(QString, caption);
  QFETCH(QString, text);
  QFETCH(bool, setAside);
  m_settings->Write("LastPos", lastPos.toStdString());
  const std::string name = candidate.toStdString();
  if (!candidate.isEmpty()) PlaceCandidate(name.c_str(), {kRaceA});

  ModalAnswerer answerer(*m_main);
  m_main->Action(QStringLiteral("M1"))->trigger();

  QCOMPARE(answerer.shown.size(), size_t(1));
  QCOMPARE(answerer.shown[0].window, caption);
  QCOMPARE(answerer.shown[0].text, text);
  QCOMPARE(answerer.shown[0].mode, QStringLiteral("マニュアルモード"));
  QCOMPARE(ModeText(), QString());
  QCOMPARE(m_main->CautionBox()->windowTitle(), QStringLiteral("注意！"));
  const auto& context = m_main->Context();
  if (!candidate.isEmpty()) {
    QVERIFY(!std::filesystem::exists(context.UserDir / name));
    QCOMPARE(std::filesystem::exists(context.StorePath() / "P_DATA/OLD" / name), setAside);
  }
}

void PositionCommandsTest::additionAddsOnlyNewRacesAndShowsLastPos() {
  auto& context = m_main->Context();
  context.PositionIndex.Add(PositionFile::IndexEntry(kRaceA));
  m_settings->Write("LastPos", "20000101");
  PlaceCandidate("LastPos.dat", {kRaceA, kRaceB});
  PlaceCandidate("Position.dat", {kRaceB});
  SetLocalWriteTime(context.UserDir / "LastPos.dat", 2026, 3, 15, 0);

  ModalAnswerer answerer(*m_main);
  m_main->Action(QStringLiteral("M1"))->trigger();

  QCOMPARE(answerer.shown.size(), size_t(1));
  QCOMPARE(answerer.shown[0].window, QStringLiteral("登録完了"));
  QCOMPARE(context.PositionIndex.Count(), size_t(2));
  QCOMPARE(context.PositionIndex[1], PositionFile::IndexEntry(kRaceB));
  NameValueList stored;
  PositionFile().LoadPositions(stored, context.StorePath() / "position.dat");
  QCOMPARE(stored.Lines(), (std::vector<std::string>{kRaceA, kRaceB}));
  // Only the addition was handled; the replacement waits for the next run.
  QVERIFY(std::filesystem::exists(context.UserDir / "Position.dat"));
  // LastPos takes the file's date.
  QCOMPARE(m_settings->Read("LastPos").value(), std::string("20260315"));
  QCOMPARE(m_main->findChild<QLineEdit*>(QStringLiteral("PosDataField"))->text(),
           QStringLiteral("20260315"));
  QVERIFY(!m_main->StatusProgressBar()->isVisible());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

void PositionCommandsTest::largeAdditionRepaintsTheBarOnlyWhenItsFillChanges() {
  // Eighteen years of races; the bar runs once over the lines and once over the rewrite.
  constexpr int kRaces = 6692;
  std::vector<std::string> lines;
  char key[24];
  for (int i = 0; i < kRaces; ++i) {
    std::snprintf(key, sizeof key, "%016lld", 2008000000000000LL + i);
    lines.push_back(std::string(key) + "160011" + "00");
  }
  m_settings->Write("LastPos", "20000101");
  PlaceCandidate("LastPos.dat", lines);
  // A store that holds position data already: showing the window opens no download dialog.
  NoProgress quiet;
  PositionFile().SavePositions(NameValueList(std::vector<std::string>{kRaceA}),
                               m_main->Context().StorePath() / "position.dat", quiet);
  m_main->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));

  PaintCounter counter;
  QProgressBar* bar = m_main->StatusProgressBar();
  bar->installEventFilter(&counter);
  ModalAnswerer answerer(*m_main);
  m_main->Action(QStringLiteral("M1"))->trigger();

  QCOMPARE(answerer.shown.size(), size_t(1));
  QCOMPARE(answerer.shown[0].window, QStringLiteral("登録完了"));
  // kRaceA was written after the start-up load; the addition reads it rather than drop it.
  QCOMPARE(m_main->Context().PositionIndex.Count(), size_t(kRaces) + 1);
  QVERIFY(counter.paints > 0);
  // At most one repaint per pixel of fill in each of the two runs, far below one per line.
  QVERIFY2(counter.paints <= 2 * bar->width() + 20, qPrintable(QString::number(counter.paints)));
}

void PositionCommandsTest::automaticModeRunsTheDownloadDialog() {
  ModalAnswerer answerer(*m_main);
  QTest::mouseClick(m_main->ToolButton(QStringLiteral("ButtonPositionData")), Qt::LeftButton);
  // No URL is set: the opening says where to set one, then the dialog is cancelled.
  QCOMPARE(answerer.shown.size(), size_t(2));
  QCOMPARE(answerer.shown[0].text, QStringLiteral("展開データの取得先 URL が設定されていません．\n"
                                                  "オプションメニューの「展開データ取得先」で設定"
                                                  "してください．"));
  QCOMPARE(answerer.shown[1].window, QStringLiteral("Position.dat のダウンロード"));
  QCOMPARE(answerer.shown[1].mode, QStringLiteral("オートモード"));
  QCOMPARE(ModeText(), QString());
}

void PositionCommandsTest::activationOpensTheDownloadDialogWhilePositionDataIsMissing() {
  ModalAnswerer answerer(*m_main);
  QWidget other;
  // The activation duties run inside the activation itself; a dialog they open and the answerer
  // closes leaves no window active on the offscreen platform. Either way the activation is over.
  auto activate = [&](QWidget& window) {
    const size_t shown = answerer.shown.size();
    window.show();
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow() || answerer.shown.size() > shown);
  };
  auto dialogs = [&] {
    return std::count_if(answerer.shown.begin(), answerer.shown.end(), [](const Shown& s) {
      // The not-found box carries the dialog's caption too, but a message.
      return s.window == QStringLiteral("Position.dat のダウンロード") && s.text.isEmpty();
    });
  };
  // The user goes to another program: no window of ours stays active.
  auto leave = [&] {
    activate(other);
    other.hide();
    QTRY_VERIFY(QApplication::activeWindow() == nullptr);
    QTRY_VERIFY(!LeaveCheckPending(*m_main));
  };
  activate(*m_main);
  QTRY_COMPARE(dialogs(), 1);
  QCOMPARE(ModeText(), QString());  // the duty sets no mode text
  // The activation that the dialog's closing hands back does not reopen it, nor does moving
  // between windows of the program.
  activate(other);
  activate(*m_main);
  QCOMPARE(dialogs(), 1);

  // Coming back to the program later, with the file still missing, opens it again.
  leave();
  activate(*m_main);
  QTRY_COMPARE(dialogs(), 2);

  WriteFileAtomically(m_main->Context().StorePath() / "position.dat", "");
  leave();
  activate(*m_main);
  QCOMPARE(dialogs(), 2);
}

QTEST_MAIN(PositionCommandsTest)
#include "PositionCommandsTest.moc"
