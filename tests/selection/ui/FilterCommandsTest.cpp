// The filter commands of the main window: the start-up clean-up when the filters are installed,
// the editor's button and menu item, the import and export through the exchange file dialog, and
// the filter results opened by a race card's "注目" and closed when the card moves on.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "base/ui/Dialogs.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "platform/FileIo.h"
#include "selection/FilterExchange.h"
#include "selection/FilterFixtures.h"
#include "selection/ui/ExchangeFileDialog.h"
#include "selection/ui/FilterEditorDialog.h"
#include "selection/ui/FilterResultsWindow.h"
#include "selection/ui/FiltersInstall.h"
#include "support/EmptyImportAnswerer.h"
#include "support/FixedClock.h"

using namespace kv;

namespace {

// Confirms the caution box or message box a command opens, keeping its message.
class CautionAnswerer {
 public:
  // A modal box runs its own event loop inside the trigger or click that opened it, so the test is
  // stuck there until the box closes. The timer still fires in that loop, finds the box and
  // accepts it. An answerer therefore has to exist before the command is started.
  CautionAnswerer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      // With no modal window open this is null, the casts give null too, and the tick does
      // nothing.
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* caution = qobject_cast<CautionBox*>(modal)) {
        messages.push_back(caution->Message());
        caution->accept();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages.push_back(box->text());
        box->accept();
      } else if (auto* editor = qobject_cast<FilterEditorDialog*>(modal)) {
        messages.push_back(editor->windowTitle());
        editor->accept();
      }
    });
    m_timer.start(5);
  }
  // Texts in the order the boxes appeared. For the filter editor the window title is kept, since
  // it has no message. The tests also check the size to show that a later command opened no
  // further box.
  QStringList messages;

 private:
  QTimer m_timer;
};

}  // namespace

// Every test gets an empty folder from init() but calls Install() itself, because the start-up
// clean-up happens there. A test of that clean-up writes Filter.txt first; the others write it
// afterwards or leave it out.
class FilterCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void startupCleansTheFileAndEnablesTheCommands();
  void importTakesOnlyAWholeValidFile();
  void emptyFileAsksBeforeItEmptiesTheFilters();
  void exportWritesTheDayNamedFile();
  void cardOpensTheResultsAndMovingClosesThem();

 private:
  void Install();
  // Has to agree with the second folder that Install() hands to the main window, or the tests
  // would look at a file the program does not use.
  std::filesystem::path StoreFile() const { return m_root / "share/Kelvane/Data/Filter.txt"; }

  std::unique_ptr<QTemporaryDir> m_dir;
  std::filesystem::path m_root;
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<CardWindows> m_cards;
  // One complete filter line without its line end. Damaged lines are made by cutting it short.
  const std::string m_good = FormatFilterLine(filtertest::OpenFilter());
};

void FilterCommandsTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_root = m_dir->path().toStdString();
}

// Reverse order of creation: the card windows were built on the main window, so they go first, and
// the folder goes last, once nothing that works in it is left.
void FilterCommandsTest::cleanup() {
  m_cards.reset();
  m_main.reset();
  m_dir.reset();
}

void FilterCommandsTest::Install() {
  m_main = std::make_unique<MainWindow>(std::make_unique<MemorySettingsStore>(),
                                        m_root / "Documents/Kelvane", m_root / "share/Kelvane");
  m_cards = std::make_unique<CardWindows>(*m_main);
  InstallFilters(*m_main, *m_cards);
}

void FilterCommandsTest::startupCleansTheFileAndEnablesTheCommands() {
  // The program has not run yet, so the test has to make the data folder itself.
  MakeFolders(StoreFile().parent_path());
  // The clean-up drops the damaged second line and writes the file back, which the next check
  // reads from disk and not just from the list.
  WriteFileAtomically(StoreFile(), m_good + "\r\nshort line\r\n");
  Install();
  QCOMPARE(*ReadFileBytes(StoreFile()), m_good + "\r\n");
  QCOMPARE(m_main->Context().FilterList.Count(), size_t{1});
  for (const char* name : {"U1", "G1", "P2"}) {
    QVERIFY2(m_main->Action(QLatin1String(name))->isEnabled(), name);
  }
  CautionAnswerer answerer;
  m_main->ToolButton(QStringLiteral("ButtonFilter"))->click();
  QCOMPARE(answerer.messages, QStringList{QStringLiteral("ユーザーフィルターの設定")});
}

void FilterCommandsTest::importTakesOnlyAWholeValidFile() {
  Install();
  const std::filesystem::path source = m_main->Context().FilterDir / "mine.txt";
  ExchangeFileDialog& dialog = ExchangeFileDialog::Of(*m_main);
  QCOMPARE(&ExchangeFileDialog::Of(*m_main), &dialog);  // one dialog for every import
  CautionAnswerer answerer;

  // The second line is cut to 249 characters, one short of a full filter line. An import refuses
  // the whole file for it, unlike the start-up clean-up, which keeps the good lines.
  WriteFileAtomically(source, m_good + "\r\n" + m_good.substr(0, 249) + "\r\n");
  dialog.SetNextFileName(QString::fromStdString(source.string()));
  m_main->Action(QStringLiteral("G1"))->trigger();
  QCOMPARE(answerer.messages, QStringList{QStringLiteral("ファイルが壊れています。")});
  // There was no stored file before, so a refused import must not have created one either.
  QVERIFY(!std::filesystem::exists(StoreFile()));
  QCOMPARE(dialog.LastTitle(), QStringLiteral("フィルターファイルのインポート"));
  QCOMPARE(dialog.LastFolder(), QString::fromStdString(m_main->Context().FilterDir.string()));
  QCOMPARE(dialog.LastNameFilter(), QStringLiteral("フィルター (*Filter.txt)"));

  // An empty file name is what the dialog gives back on cancel.
  dialog.SetNextFileName(QString());  // cancelled
  m_main->Action(QStringLiteral("G1"))->trigger();
  QVERIFY(!std::filesystem::exists(StoreFile()));

  // The source ends its lines with a bare line feed, yet the store gets CR LF. The same filter
  // twice is kept twice.
  WriteFileAtomically(source, m_good + "\n" + m_good + "\n");
  dialog.SetNextFileName(QString::fromStdString(source.string()));
  m_main->Action(QStringLiteral("G1"))->trigger();
  // Still just the message of the damaged file: neither the cancelled import nor the successful
  // one opened a box.
  QCOMPARE(answerer.messages.size(), 1);
  QCOMPARE(*ReadFileBytes(StoreFile()), m_good + "\r\n" + m_good + "\r\n");
}

void FilterCommandsTest::emptyFileAsksBeforeItEmptiesTheFilters() {
  MakeFolders(StoreFile().parent_path());
  WriteFileAtomically(StoreFile(), m_good + "\r\n");
  Install();
  const std::filesystem::path source = m_main->Context().FilterDir / "20190720Filter.txt";
  WriteFileAtomically(source, "");
  ExchangeFileDialog& dialog = ExchangeFileDialog::Of(*m_main);
  {
    // The inner block ends this answerer before the one that accepts is made, so that two timers
    // do not compete for the same question.
    EmptyImportAnswerer answerer("cancel");
    dialog.SetNextFileName(QString::fromStdString(source.string()));
    m_main->Action(QStringLiteral("G1"))->trigger();
    QCOMPARE(answerer.questions,
             QStringList{QStringLiteral("確認|選んだファイル「20190720Filter.txt」は空です。\n"
                                        "インポートすると今のフィルターがすべて消えます。"
                                        "インポートしますか？")});
    // After the cancel the old filter is still stored, so the question comes before the file is
    // touched.
    QCOMPARE(*ReadFileBytes(StoreFile()), m_good + "\r\n");
  }
  EmptyImportAnswerer answerer("import");
  dialog.SetNextFileName(QString::fromStdString(source.string()));
  m_main->Action(QStringLiteral("G1"))->trigger();
  QCOMPARE(answerer.questions.size(), 1);
  // Accepted, the store becomes a file of zero bytes. It is neither deleted nor left with an empty
  // line.
  QCOMPARE(*ReadFileBytes(StoreFile()), std::string());
}

void FilterCommandsTest::exportWritesTheDayNamedFile() {
  Install();
  CautionAnswerer answerer;
  m_main->Action(QStringLiteral("P2"))->trigger();
  QCOMPARE(answerer.messages, QStringList{QStringLiteral("フィルターファイルがありません。")});

  // Written after Install(), so the start-up clean-up has not seen it. The export itself must
  // leave out the line cut to 238 characters.
  WriteFileAtomically(StoreFile(), m_good + "\r\n" + m_good.substr(0, 238) + "\r\n");
  {
    // The clock is fixed just around the export. 4 January 2027 gives 20270104, so month and day
    // are padded to two digits, and 23:59 still belongs to that day.
    const FixedClock clock(2027, 1, 4, 23, 59);
    m_main->Action(QStringLiteral("P2"))->trigger();
  }
  const std::filesystem::path exported = m_main->Context().FilterDir / "20270104Filter.txt";
  QCOMPARE(*ReadFileBytes(exported), m_good + "\r\n");
  QCOMPARE(answerer.messages.size(), 1);
}

void FilterCommandsTest::cardOpensTheResultsAndMovingClosesThem() {
  Install();
  // Races 9 and 10 of one course; the runners carry figures already, as after a build (they
  // have no runs in this empty store, so the card's build leaves their texts alone).
  MeetingDay& day = m_main->Context().CurrentMeetingDay;
  day.Date = "20190720";
  day.Courses.resize(1);
  for (const char* raceNo : {"09", "10"}) {
    MeetingRace race = filtertest::FilterRace();
    race.RaceNo = raceNo;
    // 3 + 1267 + 2 makes a line of 1272 bytes.
    race.RaceLine = "RA7" + std::string(1267, ' ') + "\r\n";  // a results race, nothing stored
    // A list of its own for the race. The copy stored in the day below shares it through the
    // pointer, runners included.
    race.Horses = std::make_shared<std::vector<RaceRunner>>();
    for (int umaban : {1, 2}) race.Horses->push_back(filtertest::FilteredRunner(umaban, umaban));
    race.Registered = 2;
    // Races are kept by number minus one, so "09" goes to slot 8 and "10" to slot 9. The card is
    // opened with the number itself, 9.
    day.Courses[0].Races[static_cast<size_t>(std::stoi(raceNo) - 1)] = race;
  }
  // The final '2' puts the filter in the category shown by ResultC. The file is written after
  // Install(), so the matches must come from reading it when the button is pressed.
  WriteFileAtomically(StoreFile(),
                      FormatFilterLine(filtertest::OpenFilter("05240011130005", '2')) + "\r\n");

  RaceCardWindow* card = m_cards->Open(0, 9);
  // The window already exists, hidden, before the first click. The same object is then used for
  // both races.
  auto* results = m_main->findChild<FilterResultsWindow*>(QStringLiteral("TYosouDlg"));
  QVERIFY(results != nullptr);
  QVERIFY(!results->isVisible());
  auto* attention = card->findChild<QPushButton*>(QStringLiteral("注目"));
  QVERIFY(attention->isEnabled());
  attention->click();
  QVERIFY(results->isVisible());
  QCOMPARE(results->windowTitle(), QStringLiteral("東京 9Ｒ の注目馬"));
  QCOMPARE(results->findChild<QLabel*>(QStringLiteral("ResultC"))->text(),
           QStringLiteral(" 1 ,  2"));

  // Moving on hides the results but does not reopen them for race 10; that takes another click.
  card->findChild<QPushButton*>(QStringLiteral("次のレース"))->click();
  QVERIFY(!results->isVisible());
  attention->click();
  QCOMPARE(results->windowTitle(), QStringLiteral("東京 10Ｒ の注目馬"));
  // Closing the card takes the results window with it, just as moving does.
  card->findChild<QToolButton*>(QStringLiteral("CloseBtn"))->click();
  QVERIFY(!results->isVisible());
}

QTEST_MAIN(FilterCommandsTest)
#include "FilterCommandsTest.moc"
