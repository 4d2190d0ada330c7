// The main window's part of the rates and prediction: the start-up Param.txt load, the ratio
// duty on activation, the import and export commands with their refusals, the selection written
// at exit.

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "base/ui/Dialogs.h"
#include "platform/FileIo.h"
#include "selection/ParamFile.h"
#include "selection/RatioFile.h"
#include "selection/ui/ExchangeFileDialog.h"
#include "selection/ui/RatesInstall.h"
#include "store/LineFile.h"
#include "support/EmptyImportAnswerer.h"
#include "support/FixedClock.h"

using namespace kv;

namespace {

// Confirms every caution box, keeping its messages.
class CautionAnswerer {
 public:
  // A modal box holds up the code that opened it, so the answer has to come from a timer that
  // fires inside the box's own event loop. The cast yields null when no modal widget is up or when
  // it is another kind, and that tick then does nothing.
  CautionAnswerer() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<CautionBox*>(QApplication::activeModalWidget())) {
        messages << box->Message();
        box->accept();
      }
    });
    m_timer.start(5);
  }
  // One entry per answered box, in the order the boxes came up, so a test can compare the whole
  // sequence.
  QStringList messages;

 private:
  // As a member the timer ends with this object, and the lambda that captured `this` can't run
  // afterwards.
  QTimer m_timer;
};

// Builds a line of 129 bytes: 15 for the key and a leading zero, 1 for the finish digit, 113
// zeros. The tests get wrong lengths by adding a byte or cutting one off.
std::string ParamLine(char finish) {
  return "0516001113005 0" + std::string(1, finish) + std::string(113, '0');
}

}  // namespace

// Every test gets a new main window over a folder tree that init() fills and cleanup() deletes, so
// no file or list carries over from one test to the next.
class RatesInstallTest : public QObject {
  Q_OBJECT

  QTemporaryDir m_dir;
  // Borrowed: the window owns the store, so this pointer is valid only while m_main lives and is
  // set anew by MakeMain().
  MemorySettingsStore* m_settings = nullptr;
  std::unique_ptr<MainWindow> m_main;

  std::filesystem::path Root() const { return m_dir.path().toStdString(); }
  std::filesystem::path DataDir() const { return Root() / "share/Kelvane"; }
  std::filesystem::path UserDir() const { return Root() / "Documents/Kelvane"; }

  // The raw pointer has to be taken before the move, which leaves `store` null.
  void MakeMain() {
    auto store = std::make_unique<MemorySettingsStore>();
    m_settings = store.get();
    m_main = std::make_unique<MainWindow>(std::move(store), UserDir(), DataDir());
    InstallRatioCommands(*m_main);
  }

 private slots:
  void init() {
    MakeFolders(DataDir() / "Data");
    WriteFileAtomically(DataDir() / "Data/Param.txt",
                        ParamLine('1') + "\r\n" + ParamLine('2') + "X\r\n");
    MakeMain();
  }
  // The window goes first, so nothing of it is still using the folders when they are removed. This
  // deletes the temporary folder itself too; the next init() creates it again.
  void cleanup() {
    m_main.reset();
    std::filesystem::remove_all(Root());
  }

  // Two lines are in the file but one entry is expected, as the overlong line is left out.
  void startUpLoadsParamsAndEnablesTheMenu() {
    QCOMPARE(m_main->Context().ParamList.Count(), size_t{1});
    for (const char* name : {"N8", "B1", "N9", "Q1"}) {
      QVERIFY2(m_main->Action(QString::fromLatin1(name))->isEnabled(), name);
    }
  }

  void activationCreatesRatioFileAndSettingsGetTheSelection() {
    m_main->show();
    m_main->activateWindow();
    // Activation reaches the window through the event loop, so the file is polled for instead of
    // read once.
    QTRY_VERIFY(ReadFileBytes(RatioFile(DataDir())).has_value());
    QCOMPARE(ReadFileBytes(RatioBackupFile(DataDir())), ReadFileBytes(RatioFile(DataDir())));
    QCOMPARE(m_main->Context().RatioList.Count(), size_t{30});
    // The selection is changed in memory only; close() is what writes it, with the entry at index
    // 0 going to Ratio1 and the one at index 2 to Ratio3.
    m_main->Context().RatioSelection = {5, 6, 7};
    m_main->close();
    QCOMPARE(m_settings->Read("Ratio1"), std::optional<std::string>("5"));
    QCOMPARE(m_settings->Read("Ratio3"), std::optional<std::string>("7"));
  }

  void ratioImportAndExport() {
    const std::filesystem::path file = UserDir() / "Ratio/in.txt";
    WriteFileAtomically(file, "mine,250,abc,-35\r\n");
    // Stands in for the user's choice of a file and must be set before the command is triggered.
    ExchangeFileDialog::Of(*m_main).SetNextFileName(QString::fromStdString(file.string()));
    m_main->Action(QStringLiteral("B1"))->trigger();
    const ExchangeFileDialog& dialog = ExchangeFileDialog::Of(*m_main);
    QCOMPARE(dialog.LastTitle(), QStringLiteral("係数ファイルのインポート"));
    QCOMPARE(dialog.LastNameFilter(), QStringLiteral("係数 (*Ratio.txt)"));
    QCOMPARE(dialog.LastFolder(), QString::fromStdString((UserDir() / "Ratio").string()));
    // The window was never shown here, so the single entry comes from the import and not from the
    // default logics.
    QCOMPARE(m_main->Context().RatioList.Count(), size_t{1});
    // Weights are held to -20..100: 250 becomes 100 and -35 becomes -20. The unreadable abc
    // becomes 0, and the missing fields are filled with zeros up to 27 weights.
    std::string expected = "mine,100,0,-20";
    for (int i = 0; i < 24; ++i) expected += ",0";
    QCOMPARE(m_main->Context().RatioList[0], expected);
    {
      // The export takes its file name from the date, so the trigger must happen while this clock
      // is in force.
      const FixedClock clock(2040, 12, 31, 23, 59);
      m_main->Action(QStringLiteral("N9"))->trigger();
    }
    QCOMPARE(ReadFileBytes(UserDir() / "Ratio" / "20401231Ratio.txt"),
             std::optional<std::string>(m_main->Context().RatioList[0] + "\r\n"));
  }

  // An empty file would empty the parameters or the logics: the user is asked first.
  void emptyFilesAskBeforeTheyEmptyAnything() {
    m_main->show();
    m_main->activateWindow();
    // Waits for activation to create the ratio file; the next line dereferences the read and needs
    // it to exist.
    QTRY_VERIFY(ReadFileBytes(RatioFile(DataDir())).has_value());
    const std::string ratios = *ReadFileBytes(RatioFile(DataDir()));
    const std::string params = *ReadFileBytes(DataDir() / "Data/Param.txt");
    // One import command with the word its question must contain, the file it replaces and that
    // file's bytes beforehand.
    struct Kind {
      const char* action;
      const char* what;
      std::filesystem::path userFile;
      std::string before;
    };
    const std::filesystem::path empty = UserDir() / "empty.txt";
    WriteFileAtomically(empty, "");
    for (const Kind& kind : {Kind{"B1", "予想係数", RatioFile(DataDir()), ratios},
                             Kind{"Q1", "パラメーター", DataDir() / "Data/Param.txt", params}}) {
      {
        // The block ends this answerer before the one that says "import" is made, so the two never
        // compete for the same box.
        EmptyImportAnswerer answerer("cancel");
        ExchangeFileDialog::Of(*m_main).SetNextFileName(QString::fromStdString(empty.string()));
        m_main->Action(QString::fromLatin1(kind.action))->trigger();
        QCOMPARE(answerer.questions.size(), 1);
        QVERIFY2(
            answerer.questions[0].contains(QStringLiteral("今の") + QString::fromUtf8(kind.what) +
                                           QStringLiteral("がすべて消えます")),
            qPrintable(answerer.questions[0]));
        QCOMPARE(ReadFileBytes(kind.userFile), std::optional<std::string>(kind.before));
      }
      EmptyImportAnswerer answerer("import");
      ExchangeFileDialog::Of(*m_main).SetNextFileName(QString::fromStdString(empty.string()));
      m_main->Action(QString::fromLatin1(kind.action))->trigger();
      QCOMPARE(answerer.questions.size(), 1);
      // Shows that the confirmed import did reach the file, in contrast to the cancelled one
      // above.
      QVERIFY(ReadFileBytes(kind.userFile) != std::optional<std::string>(kind.before));
    }
    QCOMPARE(m_main->Context().ParamList.Count(), size_t{0});
  }

  // The window stays hidden, so activation has not created Ratio.txt and the export has nothing to
  // copy.
  void refusalsInTheCautionBox() {
    CautionAnswerer answers;
    m_main->Action(QStringLiteral("N9"))->trigger();  // no Ratio.txt yet
    const std::filesystem::path file = UserDir() / "Param/bad.txt";
    // The second line is cut from 129 bytes to 128. One bad line refuses the whole file, although
    // the first is sound.
    WriteFileAtomically(file, ParamLine('3') + "\r\n" + ParamLine('4').substr(0, 128) + "\r\n");
    ExchangeFileDialog::Of(*m_main).SetNextFileName(QString::fromStdString(file.string()));
    m_main->Action(QStringLiteral("Q1"))->trigger();
    QCOMPARE(answers.messages, (QStringList{QStringLiteral("係数ファイルがありません。"),
                                            QStringLiteral("ファイルが壊れています。")}));
    // After the refusal both the list and the file are as init() left them: one entry loaded, two
    // lines on disk.
    QCOMPARE(m_main->Context().ParamList.Count(), size_t{1});
    QCOMPARE(ReadStoreLines(DataDir() / "Data/Param.txt").size(), size_t{2});

    const std::filesystem::path good = UserDir() / "Param/good.txt";
    WriteFileAtomically(good, ParamLine('3') + "\r\n" + ParamLine('4') + "\r\n");
    ExchangeFileDialog::Of(*m_main).SetNextFileName(QString::fromStdString(good.string()));
    m_main->Action(QStringLiteral("Q1"))->trigger();
    QCOMPARE(m_main->Context().ParamList.Count(), size_t{2});
    // In the list a = separates the 14-byte key from the value. Both imported lines have the same
    // key and both are kept, in file order.
    QCOMPARE(m_main->Context().ParamList[1], "0516001113005 =04" + std::string(113, '0'));
  }
};

QTEST_MAIN(RatesInstallTest)
#include "RatesInstallTest.moc"
