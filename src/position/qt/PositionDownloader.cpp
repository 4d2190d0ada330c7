/*
 * Fetches the position data set by HTTP or from a local copy and makes it the program's current
 * data. PositionDownloader turns Qt's asynchronous replies into blocking calls: Send starts a
 * request, Wait runs an event loop until it finishes, and Head or Get judges the result.
 * DownloadPositionData ties the steps together: it holds the store writer while Get fills a
 * temporary file and RegisterDownloadedPositions checks that file and swaps it in. Transfer
 * problems travel back as error texts in the result structs, while registration throws KvError,
 * which DownloadPositionData turns into such a text.
 */
#include "position/qt/PositionDownloader.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <memory>
#include <system_error>

#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "position/PositionFile.h"
#include "position/PositionIndexFile.h"
#include "position/PositionLine.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantTable.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

bool IsHttp(const QUrl& url) {
  return url.isValid() && !url.host().isEmpty() &&
         (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
}

// A local copy of the data set (file URL) is read the same way; it has no HTTP status.
bool IsLocalFile(const QUrl& url) { return url.isValid() && url.isLocalFile(); }

bool IsFetchable(const QUrl& url) { return IsHttp(url) || IsLocalFile(url); }

// A file reply carries no HTTP status, so StatusOf gives 0 for it and the 2xx range would refuse
// it; its error code decides instead. For HTTP the range runs from 200 to 299, so a redirect that
// was not followed does not count as an answer.
bool Answered(const QNetworkReply& reply, int status) {
  return IsLocalFile(reply.url()) ? reply.error() == QNetworkReply::NoError
                                  : status >= 200 && status < 300;
}

// A missing attribute converts to 0, which therefore stands for "no HTTP answer": a local file, or
// a connection that failed before a status line came.
int StatusOf(const QNetworkReply& reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Goes through UTF-8 because the narrow string of a path depends on the platform's encoding, which
// could garble non-ASCII folder names.
QString PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                           static_cast<qsizetype>(text.size()));
}

// Body bytes Qt may hold for a GET before they are written out.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// Tests the shape, not the calendar: "20240230" passes, while "2024-2-3" has eight characters but
// fails at its first hyphen. The empty text that ServerDate gives for an unknown time fails on its
// size.
bool IsDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

PositionDownloader::PositionDownloader(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

void PositionDownloader::SetProxy(const QNetworkProxy& proxy) { m_manager.setProxy(proxy); }

void PositionDownloader::Disconnect() { m_manager.clearConnectionCache(); }

// The caller owns the returned reply; Head and Get each put it in a unique_ptr at once.
QNetworkReply* PositionDownloader::Send(const QUrl& url, bool head) {
  QNetworkRequest request(url);
  request.setTransferTimeout(static_cast<int>(m_timeout.count()));
  // The body is packed digits: compression gains nothing, and an encoded body would make the
  // announced length disagree with the bytes written.
  request.setRawHeader("Accept-Encoding", "identity");
  // Head must see the 302 and its Location itself, so Qt may not follow redirects there. A GET
  // leaves the following to Qt.
  request.setAttribute(
      QNetworkRequest::RedirectPolicyAttribute,
      head ? QNetworkRequest::ManualRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
  return head ? m_manager.head(request) : m_manager.get(request);
}

// A reply that has already finished will not emit the signal again, so entering the loop for it
// would block forever; hence the early return. For a silent server it is the transfer timeout set
// in Send that finishes the reply and ends the loop.
void PositionDownloader::Wait(QNetworkReply* reply) {
  if (reply->isFinished()) return;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

namespace {

PositionHead HeadOnce(QNetworkReply& reply) {
  PositionHead head;
  head.statusCode = StatusOf(reply);
  const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid()) head.contentLength = length.toLongLong();
  head.lastModified = reply.header(QNetworkRequest::LastModifiedHeader).toDateTime();
  // A local copy has no server: its own modification time dates the data set.
  if (!head.lastModified.isValid() && IsLocalFile(reply.url())) {
    head.lastModified = QFileInfo(reply.url().toLocalFile()).lastModified();
  }
  head.fullUri = reply.url();
  head.documentName = reply.url().fileName();
  // Both tests are needed: with manual redirects a 301 ends without a network error, yet it is no
  // 2xx answer. Its error text then becomes "HTTP 301", because the reply has no error string of
  // its own to show.
  head.found = reply.error() == QNetworkReply::NoError && Answered(reply, head.statusCode);
  if (!head.found) {
    head.error = reply.error() != QNetworkReply::NoError
                     ? reply.errorString()
                     : QStringLiteral("HTTP ") + QString::number(head.statusCode);
  }
  return head;
}

}  // namespace

// Makes at most two requests, so servers that redirect to each other cannot keep it going. The URL
// is tested on each pass, which covers the redirect target as well as the caller's URL.
PositionHead PositionDownloader::Head(const QUrl& url) {
  QUrl target = url;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!IsFetchable(target)) {
      PositionHead head;
      head.error = QStringLiteral("not an http, https or file URL: ") + target.toString();
      return head;
    }
    std::unique_ptr<QNetworkReply> reply(Send(target, true));
    Wait(reply.get());
    PositionHead head = HeadOnce(*reply);
    const QByteArray location = reply->rawHeader("Location");
    // Only a first answer of 302 with a Location leads to another pass. A 301, or a second 302, is
    // returned as it is, with found false.
    if (attempt > 0 || head.statusCode != 302 || location.isEmpty()) return head;
    target = target.resolved(QUrl::fromEncoded(location));
  }
  return {};  // not reached: the second attempt always returns
}

PositionTransfer PositionDownloader::Get(const QUrl& url, QIODevice& sink, qint64 bodyLimit) {
  PositionTransfer transfer;
  if (!IsFetchable(url)) {
    transfer.error = QStringLiteral("not an http, https or file URL: ") + url.toString();
    return transfer;
  }
  if (onStatus) {
    onStatus(IsLocalFile(url) ? QStringLiteral("読込み: ") + url.toLocalFile()
                              : QStringLiteral("接続: ") + url.host());
  }
  std::unique_ptr<QNetworkReply> reply(Send(url, false));
  QNetworkReply* raw = reply.get();
  // What Qt holds before the sink takes it stays small: the body goes to disk as it comes.
  raw->setReadBufferSize(kReadBufferBytes);
  bool writeFailed = false;
  bool tooLong = false;
  // Runs on every readyRead and once more after Wait. The flags are set before abort() because
  // aborting can emit signals synchronously, and a nested call must find the reason recorded and
  // stop.
  auto drain = [&] {
    if (writeFailed || tooLong || !raw->isOpen()) return;  // aborted: nothing more is read
    const QByteArray data = raw->readAll();
    if (data.isEmpty()) return;
    // The test comes before the write, so the sink never gets more than bodyLimit bytes. With a
    // limit of 100 and 90 received, a block of 10 is written, while a block of 11 ends the
    // transfer with received still at 90.
    if (transfer.received + data.size() > bodyLimit) {
      tooLong = true;
      raw->abort();
      return;
    }
    // A short write counts as a failure too, and its bytes are not added to received.
    if (sink.write(data) != data.size()) {
      writeFailed = true;
      raw->abort();
      return;
    }
    transfer.received += data.size();
  };
  // The lambdas capture locals by reference. With the reply as context object, the connections end
  // when the reply is destroyed on return, so none can run later.
  QObject::connect(raw, &QNetworkReply::redirected, raw, [&](const QUrl& to) {
    if (onStatus) onStatus(QStringLiteral("転送: ") + to.toString());
  });
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
    const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
    // Refuses an oversized body from its announced length, before its bytes are read; drain still
    // enforces the limit when no length is announced.
    if (length.isValid() && length.toLongLong() > bodyLimit && !tooLong) {
      tooLong = true;
      raw->abort();
      return;
    }
    if (onStatus && StatusOf(*raw) != 0) {
      onStatus(QStringLiteral("応答: ") + QString::number(StatusOf(*raw)) + QLatin1Char(' ') +
               raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
  });
  QObject::connect(raw, &QNetworkReply::readyRead, raw, drain);
  QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [&](qint64 received, qint64 total) {
    if (onProgress) onProgress(received, total);
  });
  Wait(raw);
  // Takes what arrived after the last readyRead. When the reply had already finished, Wait ran no
  // loop and no slot was called, so the whole body is read here.
  drain();

  const int status = StatusOf(*raw);
  const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
  // The transfer's own reasons are tested first: abort() leaves a cancellation error on the reply,
  // and its text would hide the real cause.
  if (tooLong) {
    transfer.error = BodyLimitText(bodyLimit);
  } else if (writeFailed) {
    transfer.error = QStringLiteral("書き込みできません: ") + sink.errorString();
  } else if (raw->error() != QNetworkReply::NoError) {
    transfer.error = raw->errorString();
  } else if (!Answered(*raw, status)) {
    transfer.error = QStringLiteral("HTTP ") + QString::number(status);
  } else if (announced.isValid() && announced.toLongLong() != transfer.received) {
    transfer.error = QStringLiteral("受信が途中で切れました (") +
                     QString::number(transfer.received) + QStringLiteral(" / ") +
                     QString::number(announced.toLongLong()) + QStringLiteral(" バイト)");
  } else {
    transfer.completed = true;
  }
  if (onStatus) {
    onStatus(transfer.completed ? QStringLiteral("受信完了: ") +
                                      QString::number(transfer.received) + QStringLiteral(" バイト")
                                : QStringLiteral("受信失敗: ") + transfer.error);
  }
  return transfer;
}

QString BodyLimitText(qint64 limit) {
  return QStringLiteral("受信を中止しました: 上限の ") + QString::number(limit) +
         QStringLiteral(" バイトを超えます (設定 ") + QLatin1String(kPositionLimitSetting) +
         QLatin1Char(')');
}

// Empty text, "abc", "0", "-5" and a number too large for 64 bits all give the default, so a bad
// setting cannot switch the limit off.
qint64 StoredPositionBodyLimit(SettingsStore& settings) {
  if (!settings.Open()) return kDefaultPositionBodyLimit;
  const std::string text = settings.Read(kPositionLimitSetting).value_or("");
  settings.Close();
  bool ok = false;
  const qint64 limit = QString::fromStdString(text).toLongLong(&ok);
  return ok && limit > 0 ? limit : kDefaultPositionBodyLimit;
}

// The local day can differ from the server's: 20:00 UTC on 1 May is 05:00 on 2 May in Japan and
// gives "0502" as month and day. FileDate uses the local calendar as well, so dates from both
// sources can be compared in LastPos.
std::string ServerDate(const QDateTime& lastModified) {
  if (!lastModified.isValid()) return {};
  return lastModified.toLocalTime().toString(QStringLiteral("yyyyMMdd")).toStdString();
}

// An unknown time or length leaves its value blank but keeps the label, so the number of lines
// stays the same. A length of 0 is known and is shown.
QStringList HeadInfoLines(const PositionHead& head) {
  const QString time =
      head.lastModified.isValid()
          ? head.lastModified.toLocalTime().toString(QStringLiteral("yyyy年MM月dd日 hh時mm分"))
          : QString();
  const QString length = head.contentLength >= 0 ? QString::number(head.contentLength) : QString();
  return {QStringLiteral("最終更新日時   : ") + time,
          QStringLiteral("ファイルサイズ : ") + length + QStringLiteral(" バイト"),
          QStringLiteral("フルパス名     : ") + head.fullUri.toString(),
          QStringLiteral("ファイル名     : ") + head.documentName, QString()};
}

// An unknown total of -1, or one smaller than received, shows 0 instead of a negative count; 300
// of 1000 bytes shows 700.
QString RemainingText(qint64 received, qint64 total) {
  const qint64 remaining = total >= received ? total - received : 0;
  return QStringLiteral("残り　") + QString::number(remaining) + QStringLiteral(" バイト");
}

bool RegisterDownloadedPositions(ProgramContext& context, SettingsStore& settings,
                                 const std::filesystem::path& downloaded,
                                 const std::string& serverDate, Progress& progress,
                                 const std::function<void(const std::string& utf8)>& status,
                                 size_t* races) {
  NameValueList index;
  // Loads into a local index, so an exception here or in the race check below leaves
  // context.PositionIndex untouched.
  PositionFile().LoadPositionIndex(index, downloaded);
  // An empty body, or one of zeros, reads as position data of no race: it must not take the
  // place of a data set.
  const auto& lines = index.Lines();
  if (std::none_of(lines.begin(), lines.end(), [](const std::string& entry) {
        return IsPositionRaceLine(NameValueList::ValueOf(entry));
      })) {
    throw KvError("The downloaded position data holds no race");
  }
  const std::filesystem::path target = PositionDataFile(context);
  std::error_code ec;
  // The rename replaces an existing target in one step, with no copy that could stop half-way. The
  // error_code form lets a failure be reported as KvError, the type DownloadPositionData catches.
  std::filesystem::rename(downloaded, target, ec);
  if (ec) throw KvError("Cannot create " + target.string());
  WritePositionIndexFile(target);
  context.PositionIndex = std::move(index);
  if (races != nullptr) *races = context.PositionIndex.Count();

  status("基準タイムの構築中");
  // Runs after the new index is in the context, which is what the table is given to work from.
  TrackVariantTable(context).BuildTrackVariants(context.TrackVariantList, progress);
  status("登録完了");

  // The settings key is opened, never created, here: without it the data stays registered.
  if (!IsDate(serverDate) || !settings.Open()) return false;
  settings.Write("LastPos", serverDate);
  context.HeaderLastPos = settings.Read("LastPos").value_or("").substr(0, 8);
  settings.Close();
  return true;
}

PositionDownloadOutcome DownloadPositionData(
    PositionDownloader& downloader, const QUrl& url, qint64 announcedLength,
    ProgramContext& context, SettingsStore& settings, const std::string& serverDate,
    Progress& progress, const std::function<void(const std::string& utf8)>& status) {
  PositionDownloadOutcome outcome;
  const qint64 limit = StoredPositionBodyLimit(settings);
  // An unknown length of -1 passes this test; Get then enforces the limit while the bytes arrive.
  if (announcedLength > limit) {
    outcome.error = BodyLimitText(limit);
    return outcome;
  }
  MakeFolders(context.StorePath());
  // The download replaces position.dat and extends the track variants: a writer of the store.
  std::unique_ptr<StoreWriter> writer;
  try {
    // Taken before the transfer, so a refused writer costs no download. It is declared before the
    // temporary file and therefore outlives it: the file's cleanup still happens while the writer
    // is held.
    writer = std::make_unique<StoreWriter>(context.DataDir, "position download");
  } catch (const KvError& e) {
    outcome.error = QString::fromUtf8(e.what());
    return outcome;
  }
  // A fresh name, created exclusively: a file or link planted at a name known in advance is
  // never written through. The file is removed on every way out but the one that registers it.
  TempFile temp(context.StorePath(), "position.dat.download");
  // The QFile borrows the descriptor and TempFile stays its owner; part.close() leaves it open for
  // temp.Close() to close.
  QFile part;
  if (!temp.Opened() ||
      !part.open(temp.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
    outcome.error = QStringLiteral("Cannot create ") + PathText(context.StorePath()) +
                    QStringLiteral("/position.dat.download");
    return outcome;
  }
  const PositionTransfer transfer = downloader.Get(url, part, limit);
  // QFile buffers writes, so a full disk may show only at the flush. Both results are checked
  // before the file is read back by its path.
  const bool flushed = part.flush();
  part.close();
  const bool closed = temp.Close();
  if (!transfer.completed || !flushed || !closed) {
    outcome.error = !transfer.error.isEmpty() ? transfer.error
                    : !flushed                ? part.errorString()
                               : QStringLiteral("Cannot create ") + PathText(temp.Path());
    return outcome;
  }
  // A body without a length of its own ends where the connection ends, also when it was cut.
  if (announcedLength >= 0 && transfer.received < announcedLength) {
    outcome.error = QStringLiteral("受信が途中で切れました (") +
                    QString::number(transfer.received) + QStringLiteral(" / ") +
                    QString::number(announcedLength) + QStringLiteral(" バイト)");
    return outcome;
  }
  try {
    // A false result is no failure: the data can be registered without a LastPos, when serverDate
    // is not a date or the settings key does not open.
    outcome.lastPosStored = RegisterDownloadedPositions(context, settings, temp.Path(), serverDate,
                                                        progress, status, &outcome.races);
    outcome.registered = true;
  } catch (const KvError& e) {
    outcome.error = QString::fromUtf8(e.what());
  }
  // Renamed to Data/position.dat once registered (then nothing is left to remove).
  if (outcome.registered) temp.Keep();
  return outcome;
}

// The URL is not checked here; an empty or unsuitable one is refused by Head and Get. Trimming
// keeps stray blanks around the stored text out of the URL.
QUrl StoredPositionUrl(SettingsStore& settings) {
  if (!settings.Open()) return {};
  const std::string text = settings.Read(kPositionUrlSetting).value_or("");
  settings.Close();
  return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed());
}

}  // namespace kv
