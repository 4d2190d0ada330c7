// kelvane-cli positions download URL: fetches the complete position data set over HTTP as the
// desktop's automatic mode ("展開データ取得") does: asks the server about the file, downloads it
// into a temporary file beside Data/position.dat, puts it in place only when the whole file came
// and reads as position data, extends the track variant table and stores the server's date of the
// file as LastPos.

#include "cli/PositionsDownloadCommand.h"

#include <QCoreApplication>
#include <memory>
#include <ostream>
#include <string>

#include "base/qt/QtSettingsStore.h"
#include "position/qt/PositionDownloader.h"
#include "position/qt/PositionUrl.h"
#include "reftimes/ReferenceLists.h"

namespace kv::cli {

int RunPositionsDownload(CommandContext& context, const std::string& url) {
  ProgramContext program;
  if (!UseStore(context, program)) return 1;
  const auto writer = LockStore(context, "positions download");
  if (!writer) return 1;
  // The network requests wait in an event loop, which needs an application object.
  std::unique_ptr<QCoreApplication> app;
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "kelvane-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  // The track variant build reads the record times and extends the stored table.
  LoadReferenceTimes(program);
  LoadTrackVariantList(program);

  const QUrl target(QString::fromStdString(url));
  PositionDownloader downloader;
  downloader.onStatus = [&](const QString& line) { context.out << line.toStdString() << "\n"; };
  const PositionHead head = downloader.Head(target);
  if (!head.found) {
    context.err << "指定したページまたはファイルが見つかりませんでした． ("
                << head.error.toStdString() << ")\n";
    return 1;
  }
  for (const QString& line : HeadInfoLines(head)) context.out << line.toStdString() << "\n";

  QtSettingsStore settings;
  NoProgress quiet;
  const PositionDownloadOutcome outcome = DownloadPositionData(
      downloader, target, head.contentLength, program, settings, ServerDate(head.lastModified),
      quiet, [&](const std::string& text) { context.out << text << "\n"; });
  downloader.Disconnect();
  if (!outcome.registered) {
    context.err << "ダウンロードできませんでした． (" << outcome.error.toStdString() << ")\n";
    return 1;
  }
  context.out << outcome.races << " races in " << PositionDataFile(program).string() << ", "
              << program.TrackVariantList.Count() << " track variant days\n";
  if (outcome.lastPosStored) {
    context.out << "LastPos " << program.HeaderLastPos << "\n";
  } else {
    context.out << "LastPos not stored\n";
  }
  return 0;
}

int RunPositionsUrl(CommandContext& context) {
  if (context.args.size() > 2) {
    return UsageError(context, "usage: kelvane-cli positions url [URL]");
  }
  QtSettingsStore settings;
  if (!settings.Open()) {
    context.err << "cannot open the settings " << kSettingsKeyPath << "\n";
    return 1;
  }
  int status = 0;
  if (context.args.size() == 1) {
    const std::string url = settings.Read(kPositionUrlSetting).value_or("");
    if (url.empty()) {
      context.err << "no position data URL is set (kelvane-cli positions url URL sets one)\n";
      status = 1;
    } else {
      context.out << url << "\n";
    }
  } else {
    const QUrl url = PositionUrlFromText(QString::fromStdString(context.args[1]));
    const PositionUrlCheck check = CheckPositionUrl(url);
    if (check == PositionUrlCheck::NotSupported) {
      context.err << context.args[1] << " is not an http, https or file URL\n";
      status = 1;
    } else if (check == PositionUrlCheck::WrongPath) {
      context.err << context.args[1] << ": the path must end in /Download/Position.dat\n";
      status = 1;
    } else {
      settings.Write(kPositionUrlSetting, url.toString().toStdString());
      context.out << url.toString().toStdString() << "\n";
    }
  }
  settings.Close();
  return status;
}

}  // namespace kv::cli
