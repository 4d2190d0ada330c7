// The position data download against a loopback HTTP server: the opening HEAD and its lines, the
// download with the index rebuild, the track variant build and LastPos, the 302 answer, the
// not-found cases, and transfers that must leave the old data alone.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/FileIo.h"
#include "position/PositionFile.h"
#include "position/qt/PositionDownloader.h"
#include "position/ui/LoopbackHttpServer.h"
#include "position/ui/PositionDownloadDialog.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/TrackVariantTable.h"
#include "reftimes/VariantStore.h"

using namespace kv;
using kv::testing::HttpRoute;
using kv::testing::LoopbackHttpServer;

namespace {

// Shown by the dialog when the opening or OK cannot reach the file, whether the address is HTTP, a
// local copy or an unsupported scheme. Compared whole, so a wording change in the dialog must be
// repeated here.
const QString kNotFound = QStringLiteral("指定したページまたはファイルが見つかりませんでした．");
const QString kNoUrl = QStringLiteral(
    "展開データの取得先 URL が設定されていません．\n"
    "オプションメニューの「展開データ取得先」で設定してください．");
// Noon UTC falls on 20 July in local time for offsets from -12 hours up to just under +12. Tests
// still build their expected dates from this value instead of writing them out, so the time zone
// of the machine does not matter.
const QDateTime kServerTime(QDate(2019, 7, 20), QTime(12, 0), Qt::UTC);

// Builds the bytes of a position file by letting PositionFile save the lines to a scratch file and
// reading that back, so the tests hold no copy of the format. The folder must exist already.
std::string PositionBytes(const std::vector<std::string>& lines, const std::filesystem::path& dir) {
  NameValueList list;
  for (const auto& line : lines) list.Add(PositionFile::IndexEntry(line));
  const auto file = dir / "scratch.dat";
  NoProgress progress;
  PositionFile().SavePositions(list, file, progress);
  std::string bytes = ReadFileBytes(file).value();
  // The scratch file has to go, because StoreNames is later compared with an exact list of the
  // store's files.
  std::filesystem::remove(file);
  return bytes;
}

// The size is passed along because position data may hold zero bytes, at which a conversion from a
// plain C string would stop.
QByteArray Bytes(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// Each slot, and each row of a _data slot, runs between init and cleanup, so every case starts
// from a fresh folder, context and settings. Only the server lives through the whole run. A test
// opens the dialog on a URL, clicks a button, then compares the server's request log, the hooked
// messages, the store folder, the index and LastPos.
class PositionDownloadDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void openingShowsWhatTheServerSaid();
  void okDownloadsAndRegistersTheDataSet();
  void headAnswered302IsAskedAgainAtItsLocation();
  void localCopyIsFetchedThroughAFileUrl();
  void withoutUrlSaysWhereToSetOne_data();
  void withoutUrlSaysWhereToSetOne();
  void unreachableOrMissingFileIsNotFound_data();
  void unreachableOrMissingFileIsNotFound();
  void failedTransferLeavesTheOldDataAlone_data();
  void failedTransferLeavesTheOldDataAlone();

 private:
  std::unique_ptr<PositionDownloadDialog> OpenDialog(const QUrl& url);
  std::unique_ptr<PositionDownloadDialog> ShowDialog();
  template <class T>
  T* Find(QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    // Ends the run at once. QVERIFY cannot be used here, since it leaves the function with a plain
    // return and this one must return a pointer.
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }
  std::filesystem::path StoreFile(const char* name) const { return m_context.StorePath() / name; }
  // What the store folder holds, by name: a temporary file left behind shows here.
  // The store's files but its writer lock, which every writer leaves there.
  QStringList StoreNames() const {
    QStringList names;
    // Directory iteration has no fixed order, which is why the names are sorted before they are
    // returned.
    for (const auto& entry : std::filesystem::directory_iterator(m_context.StorePath())) {
      if (entry.path().filename() == "kelvane.lock") continue;
      names << QString::fromStdString(entry.path().filename().string());
    }
    names.sort();
    return names;
  }

  // Held by pointer so that each test can have a new folder; destroying the object deletes the
  // folder with its contents.
  std::unique_ptr<QTemporaryDir> m_dir;
  // The dialog works on this same object, so the tests read the new index, the variant list and
  // HeaderLastPos from it after the click.
  ProgramContext m_context;
  MemorySettingsStore m_settings;
  NoProgress m_progress;
  LoopbackHttpServer m_server;
  // Texts the dialog would have shown to the user, in order, collected by the hook that ShowDialog
  // installs.
  QStringList m_messages;
  std::string m_served;   // the position file the server offers
  std::string m_oldFile;  // Data/position.dat before the download
  // Key of the race that only the served file holds. Finding it in the index proves that the index
  // was rebuilt from the download.
  std::string m_newRaceKey;
};

void PositionDownloadDialogTest::initTestCase() {
  // Keeps a proxy configured on the machine from catching the requests meant for the loopback
  // server.
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  // A failure here makes QTest skip all the tests, which could not work without the server.
  QVERIFY(m_server.Start());
}

// A store with one qualifying turf race on 20 July 2019 at 東京 whose positions the server has,
// and an older position file of another race.
void PositionDownloadDialogTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  // Context and settings are replaced whole, so nothing a former test registered survives. DataDir
  // must be set before the first use of StorePath below.
  m_context = ProgramContext{};
  m_context.DataDir = m_dir->path().toStdString();
  MakeFolders(m_context.StorePath());
  m_settings = MemorySettingsStore{};
  m_messages.clear();
  // The server outlives the tests, so its log must be emptied for the exact request lists they
  // compare.
  m_server.ClearRequests();

  kv::testing::VariantRace race;
  race.date = "20190720";
  race.runners = {{1, 960}, {2, 970}};
  kv::testing::VariantStore store(m_context);
  store.Add(race);
  store.Flush();
  m_newRaceKey = kv::testing::VariantRaceKey(race);
  // The store has put just this race into the index, so entry 0 is its line. It is copied into a
  // string of its own because the index is cleared further down.
  const std::string newLine(NameValueList::ValueOf(m_context.PositionIndex[0]));
  // The base time that the variant is worked out from: 1:32.0 is 92.0 seconds, or 920 tenths. The
  // race's best runner took 960 tenths.
  m_context.RecordTimeList.Add(MakeCourseKey(5, 1600, 11) + "=1320");  // 1:32.0

  const std::string oldLine =
      "2018120105050101"
      "120017"
      "00";
  // The old record comes first in both files. That makes the size of m_oldFile a record boundary
  // inside m_served, which the cut transfer test relies on.
  m_served = PositionBytes({oldLine, newLine}, m_context.StorePath());
  m_oldFile = PositionBytes({oldLine}, m_context.StorePath());
  WriteFileAtomically(StoreFile("position.dat"), m_oldFile);
  // Drops the new race from memory again, so that index and position.dat agree on the old race
  // alone. Otherwise the check for m_newRaceKey after a download would prove nothing.
  m_context.PositionIndex.Clear();
  m_context.PositionIndex.Add(PositionFile::IndexEntry(oldLine));
  // An early date that differs from the server's, so a test can tell a LastPos that was left alone
  // from one that was rewritten.
  m_settings.Write("LastPos", "20190101");

  HttpRoute route;
  route.body = Bytes(m_served);
  route.lastModified = kServerTime;
  m_server.SetRoute("/Download/Position.dat", route);
  HttpRoute moved;
  moved.status = 302;
  // A location without scheme or host, which the client has to resolve against the URL it asked.
  moved.location = "/Download/Position.dat";
  m_server.SetRoute("/old/Download/Position.dat", moved);
}

// QTest calls this after a failed test too, so the folder is removed in either case.
void PositionDownloadDialogTest::cleanup() { m_dir.reset(); }

// The dialog takes no URL argument; it reads the address from the settings, so the URL must be
// stored before the dialog is made.
std::unique_ptr<PositionDownloadDialog> PositionDownloadDialogTest::OpenDialog(const QUrl& url) {
  m_settings.Write(kPositionUrlSetting, url.toString().toStdString());
  return ShowDialog();
}

// The dialog on the URL the settings hold, once its opening has ended.
std::unique_ptr<PositionDownloadDialog> PositionDownloadDialogTest::ShowDialog() {
  auto dialog =
      std::make_unique<PositionDownloadDialog>(m_context, m_settings, m_progress, nullptr);
  dialog->Downloader().SetProxy(QNetworkProxy::NoProxy);
  // The hook is set before show, because the opening itself can already report a message, such as
  // kNoUrl or kNotFound. It refers to this test object, which outlives the dialogs local to its
  // slots.
  dialog->SetMessageHook([this](const QString& text) { m_messages << text; });
  dialog->show();
  // Waits with the event loop running, up to ten seconds. A timeout ends the run, since no test
  // could go on with a half-opened dialog.
  if (!QTest::qWaitFor([&] { return dialog->Opened(); }, 10000)) qFatal("opening did not end");
  return dialog;
}

void PositionDownloadDialogTest::openingShowsWhatTheServerSaid() {
  const QUrl url = m_server.Url(QStringLiteral("/Download/Position.dat"));
  auto dialog = OpenDialog(url);
  QCOMPARE(dialog->windowTitle(), QStringLiteral("Position.dat のダウンロード"));
  QCOMPARE(Find<QLineEdit>(dialog.get(), "Edit1")->text(), QStringLiteral("Position.dat"));
  // Formats the expected time in local time just as the dialog shows it, so the comparison holds
  // in any time zone.
  const QString time =
      kServerTime.toLocalTime().toString(QStringLiteral("yyyy年MM月dd日 hh時mm分"));
  // The whole text is compared, so an extra line, a missing blank or a changed order fails. The
  // size is the byte count of the served file as the HEAD reported it.
  QCOMPARE(Find<QPlainTextEdit>(dialog.get(), "Memo1")->toPlainText(),
           QStringLiteral("最終更新日時   : ") + time + QStringLiteral("\nファイルサイズ : ") +
               QString::number(m_served.size()) + QStringLiteral(" バイト\nフルパス名     : ") +
               url.toString() + QStringLiteral("\nファイル名     : Position.dat\n"));
  QCOMPARE(dialog->ServerDateText(), ServerDate(kServerTime));
  // Opening costs one HEAD and no GET: the user sees date and size before anything is fetched.
  QCOMPARE(m_server.Requests(), QStringList{QStringLiteral("HEAD /Download/Position.dat")});
  QVERIFY(m_messages.isEmpty());
  QVERIFY(Find<QPushButton>(dialog.get(), "BitBtn2")->isEnabled());

  // Cancel closes without downloading.
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn2"), Qt::LeftButton);
  QVERIFY(!dialog->isVisible());
  // Still just the HEAD from the opening, so Cancel sent nothing more.
  QCOMPARE(m_server.Requests().size(), 1);
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_oldFile);
}

// The click returns only when the download has ended, since the result is checked right after it
// without waiting. A dialog that went on in the background after the click would fail here.
void PositionDownloadDialogTest::okDownloadsAndRegistersTheDataSet() {
  auto dialog = OpenDialog(m_server.Url(QStringLiteral("/Download/Position.dat")));
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn1"), Qt::LeftButton);

  QCOMPARE(dialog->result(), int(QDialog::Accepted));
  QVERIFY(!dialog->isVisible());
  // OK sends a HEAD of its own rather than relying on the one from the opening, and then the GET.
  QCOMPARE(m_server.Requests(), (QStringList{QStringLiteral("HEAD /Download/Position.dat"),
                                             QStringLiteral("HEAD /Download/Position.dat"),
                                             QStringLiteral("GET /Download/Position.dat")}));
  QVERIFY(m_messages.isEmpty());
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_served);
  // The temporary file must not stay behind once the data set is in place.
  QVERIFY(!std::filesystem::exists(StoreFile("position.dat.download")));
  // The index is the downloaded file's, old race first, and the new race is found at once.
  QCOMPARE(m_context.PositionIndex.Count(), size_t(2));
  QVERIFY(m_context.PositionIndex.Contains(m_newRaceKey));
  // The track variant build saw the new positions: best runner 920 * 1000 / 960.
  QCOMPARE(TrackVariantOf(m_context.TrackVariantList, MeetingDayKey(m_newRaceKey), 11), 958);
  QVERIFY(std::filesystem::exists(StoreFile("Dornet.dat")));
  // LastPos takes the server's date, not today's.
  QCOMPARE(m_settings.Read("LastPos").value(), ServerDate(kServerTime));
  QCOMPARE(m_context.HeaderLastPos, ServerDate(kServerTime));
  QCOMPARE(Find<QLabel>(dialog.get(), "Panel1")->text(), QStringLiteral("登録完了"));
  // The bar counts bytes: its maximum is the size of the file, and a finished download leaves it
  // full.
  auto* bar = Find<QProgressBar>(dialog.get(), "ProgressBar1");
  QCOMPARE(bar->maximum(), int(m_served.size()));
  QCOMPARE(bar->value(), bar->maximum());
  QVERIFY(Find<QPlainTextEdit>(dialog.get(), "Memo1")
              ->toPlainText()
              .contains(QStringLiteral("受信完了: ") + QString::number(m_served.size())));
}

// The dialog follows the redirect of a HEAD by sending a second HEAD to the location, and shows
// that final address as the full path. The opening and OK each do this, which gives four HEAD
// requests before the GET and its redirected repeat.
void PositionDownloadDialogTest::headAnswered302IsAskedAgainAtItsLocation() {
  auto dialog = OpenDialog(m_server.Url(QStringLiteral("/old/Download/Position.dat")));
  QVERIFY(m_messages.isEmpty());
  QVERIFY(Find<QPlainTextEdit>(dialog.get(), "Memo1")
              ->toPlainText()
              .contains(QStringLiteral("フルパス名     : ") +
                        m_server.Url(QStringLiteral("/Download/Position.dat")).toString()));
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn1"), Qt::LeftButton);
  // The GET goes to the configured URL and follows its redirect itself.
  QCOMPARE(m_server.Requests(), (QStringList{QStringLiteral("HEAD /old/Download/Position.dat"),
                                             QStringLiteral("HEAD /Download/Position.dat"),
                                             QStringLiteral("HEAD /old/Download/Position.dat"),
                                             QStringLiteral("HEAD /Download/Position.dat"),
                                             QStringLiteral("GET /old/Download/Position.dat"),
                                             QStringLiteral("GET /Download/Position.dat")}));
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_served);
  // The date comes from the answer at the final address; the route that answers 302 sets none.
  QCOMPARE(m_settings.Read("LastPos").value(), ServerDate(kServerTime));
}

void PositionDownloadDialogTest::localCopyIsFetchedThroughAFileUrl() {
  const QString folder = m_dir->path() + QStringLiteral("/mirror/Download");
  QVERIFY(QDir().mkpath(folder));
  QFile copy(folder + QStringLiteral("/Position.dat"));
  QVERIFY(copy.open(QIODevice::WriteOnly));
  copy.write(Bytes(m_served));
  // The data must reach the file before its time is set. Bytes still in the buffer would be
  // written at close and move the modification time to now.
  copy.flush();
  copy.setFileTime(kServerTime, QFileDevice::FileModificationTime);
  copy.close();

  // The same steps as over HTTP, but with a file URL: the dialog must show the size, copy the data
  // and register it in the same way.
  auto dialog = OpenDialog(QUrl::fromLocalFile(copy.fileName()));
  QVERIFY(m_messages.isEmpty());
  QVERIFY(Find<QPlainTextEdit>(dialog.get(), "Memo1")
              ->toPlainText()
              .contains(QStringLiteral("ファイルサイズ : ") + QString::number(m_served.size())));
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn1"), Qt::LeftButton);
  QCOMPARE(dialog->result(), int(QDialog::Accepted));
  QVERIFY(m_messages.isEmpty());
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_served);
  QVERIFY(m_context.PositionIndex.Contains(m_newRaceKey));
  // The copy's modification date stands in for the server's.
  QCOMPARE(m_settings.Read("LastPos").value(), ServerDate(kServerTime));
}

void PositionDownloadDialogTest::withoutUrlSaysWhereToSetOne_data() {
  // Tells a setting that was never written from one that holds an empty string, as both must lead
  // to the same message. When false, the stored column is not used.
  QTest::addColumn<bool>("written");
  QTest::addColumn<QString>("stored");
  QTest::newRow("never set (first start)") << false << QString();
  QTest::newRow("set to nothing") << true << QString();
  QTest::newRow("only blanks") << true << QStringLiteral("   ");
}

void PositionDownloadDialogTest::withoutUrlSaysWhereToSetOne() {
  QFETCH(bool, written);
  QFETCH(QString, stored);
  if (written) m_settings.Write(kPositionUrlSetting, stored.toStdString());
  // ShowDialog is called directly because OpenDialog would write the setting and spoil the row
  // where it was never set.
  auto dialog = ShowDialog();
  // The opening reports the missing URL once and ends normally, so ShowDialog does not run into
  // its timeout.
  QCOMPARE(m_messages, QStringList{kNoUrl});
  QCOMPARE(Find<QPlainTextEdit>(dialog.get(), "Memo1")->toPlainText(), QString());

  // OK says the same again and closes with nothing asked and nothing changed.
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn1"), Qt::LeftButton);
  QCOMPARE(m_messages, (QStringList{kNoUrl, kNoUrl}));
  QVERIFY(!dialog->isVisible());
  QCOMPARE(m_server.Requests(), QStringList());
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_oldFile);
  QCOMPARE(m_settings.Read("LastPos").value(), std::string("20190101"));
}

void PositionDownloadDialogTest::unreachableOrMissingFileIsNotFound_data() {
  // A value starting with a slash is a path on the loopback server; anything else is used as a
  // complete URL.
  QTest::addColumn<QString>("url");
  QTest::newRow("missing file") << QStringLiteral("/Download/Gone.dat");
  QTest::newRow("302 to a missing file") << QStringLiteral("/twice/Download/Position.dat");
  QTest::newRow("neither http nor file") << QStringLiteral("ftp://127.0.0.1/Download/Position.dat");
  QTest::newRow("missing local copy")
      << QStringLiteral("file:///nonexistent-kelvane/Download/Position.dat");
  // A port on which no server is expected, so the connection is refused instead of answered with
  // an error status.
  QTest::newRow("nobody listening") << QStringLiteral("http://127.0.0.1:1/Download/Position.dat");
}

void PositionDownloadDialogTest::unreachableOrMissingFileIsNotFound() {
  QFETCH(QString, url);
  HttpRoute twice;
  twice.status = 302;
  twice.location = "/Download/Gone.dat";
  // Set for every row, although only the redirect row asks for it. Its target has no route, so the
  // second HEAD finds nothing.
  m_server.SetRoute("/twice/Download/Position.dat", twice);
  const QUrl target = url.startsWith(QLatin1Char('/')) ? m_server.Url(url) : QUrl(url);
  auto dialog = OpenDialog(target);
  QCOMPARE(m_messages, QStringList{kNotFound});
  QCOMPARE(Find<QPlainTextEdit>(dialog.get(), "Memo1")->toPlainText(), QString());

  // OK asks again, finds nothing again, and closes with nothing changed.
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn1"), Qt::LeftButton);
  QCOMPARE(m_messages, (QStringList{kNotFound, kNotFound}));
  QVERIFY(!dialog->isVisible());
  // HEAD requests are expected in some rows, but a GET in any row would mean that a transfer was
  // started for a file not found.
  for (const QString& request : m_server.Requests()) {
    QVERIFY2(!request.startsWith(QStringLiteral("GET")), qPrintable(request));
  }
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_oldFile);
  QCOMPARE(m_settings.Read("LastPos").value(), std::string("20190101"));
}

void PositionDownloadDialogTest::failedTransferLeavesTheOldDataAlone_data() {
  // A keyword that the test turns into a route, not the body itself.
  QTest::addColumn<QString>("body");
  QTest::newRow("connection cut mid-body") << QStringLiteral("cut");
  QTest::newRow("cut without a length, shorter than the HEAD said")
      << QStringLiteral("cut unannounced");
  QTest::newRow("body that is not position data") << QStringLiteral("damaged");
  QTest::newRow("empty body") << QStringLiteral("empty");
  QTest::newRow("4096 zero bytes") << QStringLiteral("zeros");
}

void PositionDownloadDialogTest::failedTransferLeavesTheOldDataAlone() {
  QFETCH(QString, body);
  // A fresh route has an empty body, and the keyword "empty" matches none of the branches below,
  // so it is served as it stands.
  HttpRoute route;
  route.lastModified = kServerTime;
  if (body.startsWith(QStringLiteral("cut"))) {
    route.body = Bytes(m_served);
    // Cut at a record boundary: what came is readable position data, only incomplete.
    route.cutAfter = static_cast<qint64>(m_oldFile.size());
    // Both cut rows enter this branch. Only "cut" keeps the length on the GET; in the other row
    // the connection just ends, and the size from the earlier HEAD is the one sign that data is
    // lacking.
    route.lengthOnGet = body == QStringLiteral("cut");
  } else if (body == QStringLiteral("damaged")) {
    route.body = QByteArray("\xff\xff\xff\x7f\x20\x19", 6);  // a length field far past the end
  } else if (body == QStringLiteral("zeros")) {
    route.body = QByteArray(4096, '\0');  // a thousand records of no digits
  }
  m_server.SetRoute("/bad/Download/Position.dat", route);
  // A copy taken before the download, so the index can be compared line by line afterwards,
  // including its order.
  const std::vector<std::string> oldIndex = m_context.PositionIndex.Lines();

  auto dialog = OpenDialog(m_server.Url(QStringLiteral("/bad/Download/Position.dat")));
  QTest::mouseClick(Find<QPushButton>(dialog.get(), "BitBtn1"), Qt::LeftButton);

  QVERIFY(!dialog->isVisible());
  QCOMPARE(dialog->result(), int(QDialog::Rejected));
  // The opening succeeds, as the HEAD is answered normally, so the single message comes from OK.
  QCOMPARE(m_messages.size(), 1);
  // Only the start is compared, because the reason behind it differs from row to row.
  QVERIFY2(m_messages[0].startsWith(QStringLiteral("ダウンロードできませんでした．")),
           qPrintable(m_messages[0]));
  QCOMPARE(ReadFileBytes(StoreFile("position.dat")).value(), m_oldFile);
  // The exact content of the folder: the files init put there and no temporary file. The capital S
  // sorts before the lowercase names.
  QCOMPARE(StoreNames(), QStringList({QStringLiteral("S_DATA"), QStringLiteral("calendar.dat"),
                                      QStringLiteral("position.dat")}));
  QCOMPARE(m_context.PositionIndex.Lines(), oldIndex);
  // Neither a variant in memory nor a variant file on disk: the build must not run on data that
  // was refused.
  QVERIFY(m_context.TrackVariantList.Empty());
  QVERIFY(!std::filesystem::exists(StoreFile("Dornet.dat")));
  QCOMPARE(m_settings.Read("LastPos").value(), std::string("20190101"));
}

// The test class is declared in a .cpp file, so the .moc include after this line is needed to
// bring in its meta-object code.
QTEST_MAIN(PositionDownloadDialogTest)
#include "PositionDownloadDialogTest.moc"
