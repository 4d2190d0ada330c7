// kelvane-cli positions download URL against the loopback HTTP server: a download registers the
// data set and stores the server's date; a missing file or a cut transfer fails with the old data
// left as it was.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/FileIo.h"
#include "position/PositionFile.h"
#include "position/ui/LoopbackHttpServer.h"

using namespace kv;
using kv::testing::HttpRoute;
using kv::testing::LoopbackHttpServer;

namespace {

// A 24-digit position line whose first eight digits are the date, 20190720. The served file has
// this race, the old file does not.
const std::string kRace =
    "2019072005030101"
    "160011"
    "00";
const std::string kOldRace =
    "2018120105050101"
    "120017"
    "00";

struct Run {
  // Stands until RunArgs fills in the exit code; -1 matches neither 0 nor 1, the two codes the
  // tests expect.
  int status = -1;
  QString out;
  QString err;
};

}  // namespace

// Runs the command-line program as a separate process against a server in this one. The two share
// nothing but the temporary folder and the loopback connection, so results are judged by exit
// code, output and files. init makes a new folder with home and settings for each test and each
// data row; runs within one test share it.
class PositionsDownloadCliTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void downloadRegistersTheDataSet();
  void failuresLeaveTheOldDataAlone_data();
  void failuresLeaveTheOldDataAlone();
  void urlIsStoredForTheDesktop();

 private:
  // Runs the CLI with its own settings folder; the server answers while it waits.
  Run RunCli(const QString& path) {
    return RunArgs({QStringLiteral("download"), m_server.Url(path).toString()});
  }
  Run RunArgs(const QStringList& args) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program's settings into the temporary folder, so it neither reads nor changes
    // those of the user running the tests.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("cfg")));
    // A proxy named in the caller's environment would otherwise receive the requests meant for the
    // loopback server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      environment.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(environment);
    process.start(m_cli,
                  QStringList{QStringLiteral("--home"), m_dir->filePath(QStringLiteral("home")),
                              QStringLiteral("positions")} +
                      args);
    // Waits by running the event loop instead of blocking in waitForFinished: the server in this
    // process has to answer while the program runs. After thirty seconds the program is killed, so
    // a hang cannot stop the whole run.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
      process.kill();
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  std::filesystem::path Store() const {
    // Must match the folder passed as --home, since the program keeps its store in Data below it.
    return std::filesystem::path(m_dir->path().toStdString()) / "home/Data";
  }
  static std::string PositionFileBytes(const std::vector<std::string>& lines,
                                       const std::filesystem::path& scratch) {
    NameValueList list;
    for (const auto& line : lines) list.Add(line);
    NoProgress quiet;
    PositionFile().SavePositions(list, scratch, quiet);
    std::string bytes = ReadFileBytes(scratch).value();
    // Removed at once, as the same scratch name is used for the next file.
    std::filesystem::remove(scratch);
    return bytes;
  }

  QString m_cli;
  LoopbackHttpServer m_server;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::string m_served;
  std::string m_old;
};

void PositionsDownloadCliTest::initTestCase() {
  // The program is looked up relative to the test's own location, one folder up, so the working
  // directory does not matter.
  m_cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../kelvane-cli");
  QVERIFY2(QFileInfo(m_cli).isExecutable(), "kelvane-cli is built beside the tests folder");
  QVERIFY(m_server.Start());
}

void PositionsDownloadCliTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  MakeFolders(Store());
  // The old race leads the served file, so cutting that file after m_old.size() bytes leaves whole
  // records that can be read but are incomplete.
  m_served = PositionFileBytes({kOldRace, kRace}, Store() / "scratch.dat");
  m_old = PositionFileBytes({kOldRace}, Store() / "scratch.dat");
  WriteFileAtomically(Store() / "position.dat", m_old);
  HttpRoute route;
  route.body = QByteArray(m_served.data(), static_cast<qsizetype>(m_served.size()));
  route.lastModified = QDateTime(QDate(2019, 7, 20), QTime(12, 0), Qt::UTC);
  m_server.SetRoute("/Download/Position.dat", route);
  // From here on the same route is changed step by step: first cut but with its length announced
  // on the GET, then cut without it. Reordering these lines would change what each path serves.
  route.cutAfter = static_cast<qint64>(m_old.size());
  m_server.SetRoute("/cut/Download/Position.dat", route);
  route.lengthOnGet = false;  // only the HEAD tells the size
  m_server.SetRoute("/short/Download/Position.dat", route);
  // A body that never says how long it is and goes on past any position data set.
  HttpRoute endless;
  // Four mebibytes, four times the limit of 1048576 bytes set in the row that asks for it.
  endless.body = QByteArray(4 * 1024 * 1024, '\x19');
  endless.lengthOnGet = false;
  // With no length in either answer, the limit can only take effect by counting the bytes as they
  // arrive.
  endless.lengthOnHead = false;
  m_server.SetRoute("/endless/Download/Position.dat", endless);
}

void PositionsDownloadCliTest::downloadRegistersTheDataSet() {
  // A link planted at the name the download once used for its temporary file is not followed.
  const std::filesystem::path victim = Store().parent_path() / "victim";
  WriteFileAtomically(victim, "keep");
  std::filesystem::create_symlink(victim, Store() / "position.dat.download");
  const Run run = RunCli(QStringLiteral("/Download/Position.dat"));
  QVERIFY2(run.status == 0, qPrintable(run.err));
  QVERIFY2(run.out.contains(QStringLiteral("ファイルサイズ : ") + QString::number(m_served.size())),
           qPrintable(run.out));
  QVERIFY2(run.out.contains(QStringLiteral("登録完了")), qPrintable(run.out));
  // The expected date is built in local time, like the one the program stores, so the test holds
  // in any time zone.
  const QString lastPos = QDateTime(QDate(2019, 7, 20), QTime(12, 0), Qt::UTC)
                              .toLocalTime()
                              .toString(QStringLiteral("yyyyMMdd"));
  QVERIFY2(run.out.contains(QStringLiteral("LastPos ") + lastPos), qPrintable(run.out));
  QCOMPARE(ReadFileBytes(Store() / "position.dat").value(), m_served);
  QVERIFY(std::filesystem::exists(Store() / "Dornet.dat"));
  // The download went through while the link was in place, yet the file behind it still has its
  // old content.
  QCOMPARE(ReadFileBytes(victim).value(), std::string("keep"));
}

void PositionsDownloadCliTest::failuresLeaveTheOldDataAlone_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("message");
  QTest::addColumn<qint64>("limit");  // PositionDownloadLimit; 0: not set
  QTest::newRow("missing file") << QStringLiteral("/Download/Gone.dat")
                                << QStringLiteral(
                                       "指定したページまたはファイルが見つかりませんでした．")
                                << qint64{0};
  QTest::newRow("cut transfer") << QStringLiteral("/cut/Download/Position.dat")
                                << QStringLiteral("ダウンロードできませんでした．") << qint64{0};
  QTest::newRow("body shorter than the HEAD said")
      << QStringLiteral("/short/Download/Position.dat")
      << QStringLiteral("ダウンロードできませんでした．") << qint64{0};
  // Quoted up to its end, so the number of bytes and the name of the setting are checked as well.
  const QString tooLong = QStringLiteral(
      "ダウンロードできませんでした． (受信を中止しました: 上限の 1048576 バイトを超えます (設定 "
      "PositionDownloadLimit))");
  QTest::newRow("endless body cut at the limit")
      << QStringLiteral("/endless/Download/Position.dat") << tooLong << qint64{1048576};
  // The message stops after the number because only its start is compared. Ten bytes is less than
  // the length announced for the served file.
  QTest::newRow("announced body past the limit")
      << QStringLiteral("/Download/Position.dat")
      << QStringLiteral(
             "ダウンロードできませんでした． (受信を中止しました: 上限の 10 バイトを超えます")
      << qint64{10};
}

void PositionsDownloadCliTest::failuresLeaveTheOldDataAlone() {
  QFETCH(QString, path);
  QFETCH(QString, message);
  QFETCH(qint64, limit);
  // The file must be in place before the program starts. It lies below the cfg folder that RunArgs
  // passes as XDG_CONFIG_HOME; rows with 0 write no file and run on the default limit.
  if (limit > 0) {
    const std::filesystem::path ini =
        m_dir->filePath(QStringLiteral("cfg/Dornet/Kelv.ini")).toStdString();
    MakeFolders(ini.parent_path());
    WriteFileAtomically(ini, "[General]\nPositionDownloadLimit=" + std::to_string(limit) + "\n");
  }
  // init does not empty the log in this class, and the request check at the end must see this run
  // alone.
  m_server.ClearRequests();
  const Run run = RunCli(path);
  QCOMPARE(run.status, 1);
  QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
  QCOMPARE(ReadFileBytes(Store() / "position.dat").value(), m_old);
  std::vector<std::string> names;  // a temporary file left behind shows here
  for (const auto& entry : std::filesystem::directory_iterator(Store())) {
    const std::string name = entry.path().filename().string();
    // Taking every name that starts with position.dat catches a temporary file with a suffix,
    // while other files in the store do not disturb the comparison.
    if (name.starts_with("position.dat")) names.push_back(name);
  }
  QCOMPARE(names, std::vector<std::string>{"position.dat"});
  // A length past the limit that the HEAD announced is refused before anything is fetched.
  if (limit == 10) QVERIFY(!m_server.Requests().contains(QStringLiteral("GET ") + path));
}

// The order matters, because the runs share one settings folder: reading fails while nothing is
// set, two unsuitable URLs are refused, then a good one is stored and read back by a new process.
void PositionsDownloadCliTest::urlIsStoredForTheDesktop() {
  const QString url = m_server.Url(QStringLiteral("/Download/Position.dat")).toString();
  QCOMPARE(RunArgs({QStringLiteral("url")}).status, 1);  // none set yet
  // The path is acceptable, so this is refused for its scheme; the next call has a good scheme but
  // lacks the Download folder.
  QCOMPARE(
      RunArgs({QStringLiteral("url"), QStringLiteral("ftp://host/Download/Position.dat")}).status,
      1);
  QCOMPARE(RunArgs({QStringLiteral("url"), QStringLiteral("http://host/Position.dat")}).status, 1);
  QCOMPARE(RunArgs({QStringLiteral("url"), url}).status, 0);
  const Run shown = RunArgs({QStringLiteral("url")});
  QCOMPARE(shown.status, 0);
  // The output is the URL and a line end, nothing else.
  QCOMPARE(shown.out, url + QLatin1Char('\n'));
}

QTEST_MAIN(PositionsDownloadCliTest)
#include "PositionsDownloadCliTest.moc"
