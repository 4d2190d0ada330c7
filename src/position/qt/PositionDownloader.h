#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/SettingsStore.h"

class QIODevice;
class QNetworkProxy;
class QNetworkReply;

namespace kv {

// The download of the complete position data set over HTTP, shared by the download dialog and
// kelvane-cli. It uses Qt Core and Network only (no widgets) and runs on the calling thread: each
// request waits in a local event loop that leaves user input for later, so a window cannot be
// left half-way while the transfer runs.

// The settings value that holds the download URL (its path ends in "/Download/Position.dat").
inline constexpr const char* kPositionUrlSetting = "PositionUrl";

// The most bytes a download may bring: a generous multiple of a real position data set, so that a
// server that never stops (no length, or an honest 3 GiB) is cut off long before it fills the disk
// or the memory of the registration that reads the file. The settings value
// "PositionDownloadLimit" (bytes, digits only) replaces it.
inline constexpr qint64 kDefaultPositionBodyLimit = qint64{64} * 1024 * 1024;
inline constexpr const char* kPositionLimitSetting = "PositionDownloadLimit";

// What a HEAD of the download URL told.
struct PositionHead {
  bool found = false;
  int statusCode = 0;         // of the last answer; 0 when no answer came
  qint64 contentLength = -1;  // -1 when the server gave none
  QDateTime lastModified;     // invalid when the server gave none
  QUrl fullUri;               // the URL that answered (after a redirect, the redirect's)
  QString documentName;       // its last path segment
  QString error;              // why it was not found
};

// The end of a GET.
struct PositionTransfer {
  bool completed = false;  // the whole body arrived with a success status
  qint64 received = 0;     // body bytes written to the sink
  QString error;
};

class PositionDownloader {
 public:
  // `timeout`: how long a request may go without receiving anything before it is given up.
  explicit PositionDownloader(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Replaces the proxy the requests go through (tests use QNetworkProxy::NoProxy).
  void SetProxy(const QNetworkProxy& proxy);

  // The announced total (-1 when unknown) and the amount received so far, while a GET runs.
  std::function<void(qint64 received, qint64 total)> onProgress;
  // One line of status per stage of a GET (request sent, redirect, answer, end).
  std::function<void(const QString& line)> onStatus;

  // HEAD of `url` without following redirects; an answer 302 is asked once more at its
  // Location (resolved against `url`). Found only for a 2xx answer of an http or https URL, or
  // for a file URL of a readable local file (a copy of the data set); an empty URL, a refused
  // connection, a timeout, any other status or a failing second request are not found.
  PositionHead Head(const QUrl& url);

  // GET of `url` with redirects followed (never from https down to http), the body written to
  // `sink` as it arrives (never held whole in memory). Completed only when the request ended
  // without error, with a 2xx status, every byte could be written, and, when the server announced
  // a length, exactly that many bytes came. A body announced or found to be longer than
  // `bodyLimit` is given up at once (BodyLimitText).
  PositionTransfer Get(const QUrl& url, QIODevice& sink,
                       qint64 bodyLimit = kDefaultPositionBodyLimit);

  // Drops the kept connections to the server.
  void Disconnect();

 private:
  QNetworkReply* Send(const QUrl& url, bool head);
  void Wait(QNetworkReply* reply);

  QNetworkAccessManager m_manager;
  std::chrono::milliseconds m_timeout;
};

// Why a download past `limit` bytes was given up: "受信を中止しました: 上限の <limit> バイトを
// 超えます (設定 PositionDownloadLimit)".
QString BodyLimitText(qint64 limit);

// The download limit in `settings` (kPositionLimitSetting), or kDefaultPositionBodyLimit when the
// key does not open or holds no positive number.
qint64 StoredPositionBodyLimit(SettingsStore& settings);

// The day of a server's last-modification time as "yyyymmdd" (local calendar); empty when the
// time is invalid.
std::string ServerDate(const QDateTime& lastModified);

// The information lines the download dialog shows after a successful HEAD: "最終更新日時   : "
// with the time as "yyyy年mm月dd日 hh時nn分", "ファイルサイズ : " with the length and " バイト",
// "フルパス名     : " with the full URI, "ファイル名     : " with the document name, and an
// empty line.
QStringList HeadInfoLines(const PositionHead& head);

// The status panel's text while `received` of `total` bytes are in: "残り　", the bytes still to
// come, " バイト".
QString RemainingText(qint64 received, qint64 total);

// The steps after a transfer completed into `downloaded`, a file in the store folder:
// 1. reads it straight into a new PositionIndex; a damaged file, or one in which no record is a
//    race (IsPositionRaceLine), throws KvError and nothing on disk or in `context` changes (the
//    caller removes the file);
// 2. renames it over Data/position.dat and makes the new index context.PositionIndex;
// 3. `status` "基準タイムの構築中", BuildTrackVariants on context.TrackVariantList (its progress
//    on `progress`), `status` "登録完了";
// 4. when `serverDate` is a date and the settings key opens: LastPos = serverDate, read back into
//    context.HeaderLastPos (first 8 characters). Returns whether LastPos was stored.
// Returns the number of races of the new index through `races`.
bool RegisterDownloadedPositions(ProgramContext& context, SettingsStore& settings,
                                 const std::filesystem::path& downloaded,
                                 const std::string& serverDate, Progress& progress,
                                 const std::function<void(const std::string& utf8)>& status,
                                 size_t* races = nullptr);

// The end of DownloadPositionData.
struct PositionDownloadOutcome {
  bool registered = false;
  bool lastPosStored = false;
  size_t races = 0;
  QString error;  // why nothing was registered
};

// GET `url` into a temporary file in the store folder (a fresh name, created exclusively), then
// RegisterDownloadedPositions with `serverDate`. `announcedLength` is the size the HEAD gave (-1
// when none). A transfer that does not complete, a body shorter than announced or longer than the
// stored limit (refused before the GET when the HEAD announced it), a damaged file or one without
// a race removes the temporary file and leaves Data/position.dat, PositionIndex, TrackVariantList
// and LastPos as they were.
PositionDownloadOutcome DownloadPositionData(
    PositionDownloader& downloader, const QUrl& url, qint64 announcedLength,
    ProgramContext& context, SettingsStore& settings, const std::string& serverDate,
    Progress& progress, const std::function<void(const std::string& utf8)>& status);

// The download URL stored in `settings` (empty when the key does not open or has none).
QUrl StoredPositionUrl(SettingsStore& settings);

}  // namespace kv
