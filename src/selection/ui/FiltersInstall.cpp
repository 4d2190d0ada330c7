/*
 * Connects the user filters to the main window and the race cards. InstallFilters runs once at
 * start: it cleans up the filter file, creates the editor and the results window as children of
 * the main window, and hooks up the commands and card signals. Import and export work on the same
 * filter file, whose path comes from FilterFilePath. The results window reads that file at each
 * request, so an import shows up the next time results are asked for.
 */
#include "selection/ui/FiltersInstall.h"

#include <QMessageBox>

#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "selection/FilterExchange.h"
#include "selection/FilterFile.h"
#include "selection/ui/ExchangeFileDialog.h"
#include "selection/ui/FilterEditorDialog.h"
#include "selection/ui/FilterResultsWindow.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

void ShowError(MainFrame& main, const KvError& error) {
  QMessageBox::critical(&main, QStringLiteral("Kelvane"), QString::fromUtf8(error.what()));
}

}  // namespace

void ImportFilters(MainFrame& main) {
  ProgramContext& context = main.Context();
  const QString file = ExchangeFileDialog::Of(main).AskOpenFile(
      QStringLiteral("フィルターファイルのインポート"), PathText(context.FilterDir),
      ExchangeFileDialog::Kind::Filter);
  if (file.isEmpty()) return;
  // Asked before the store is taken: no other writer waits for the answer.
  EmptyImport empty = EmptyImport::Refuse;
  // The bytes read here serve the check for an empty file; the import below is given the path. An
  // unreadable file skips the question and goes on with Refuse.
  const std::optional<std::string> bytes = ReadFileBytesIfReadable(file.toStdString());
  if (bytes && IsEmptyExchange(*bytes)) {
    if (!ExchangeFileDialog::Of(main).ConfirmEmptyImport(file, ExchangeFileDialog::Kind::Filter)) {
      return;
    }
    empty = EmptyImport::Allow;
  }
  try {
    // The writer lives until the end of the try block and so spans the whole import.
    const StoreWriter writer(context.DataDir, "filter import");
    if (!ImportFilterFile(file.toStdString(), FilterFilePath(context), empty).imported) {
      main.CautionBox()->ShowMessage(QStringLiteral("ファイルが壊れています。"));
    }
  } catch (const KvError& e) {
    ShowError(main, e);
  }
}

void ExportFilters(MainFrame& main) {
  ProgramContext& context = main.Context();
  try {
    // The file name carries today's date, so a second export on the same day aims at the same
    // name.
    if (!ExportFilterFile(FilterFilePath(context),
                          context.FilterDir / ExportFileName(TodayYmd(), "Filter"))) {
      main.CautionBox()->ShowMessage(QStringLiteral("フィルターファイルがありません。"));
    }
  } catch (const KvError& e) {
    ShowError(main, e);
  }
}

void InstallFilters(MainFrame& main, CardWindows& cards) {
  // A clean-up that fails is reported and the wiring goes on; after a failed creation the clean-up
  // is skipped, but the commands are still enabled.
  if (main.CreationError().isEmpty()) {
    try {
      RunFilterCleanup(main.Context());
    } catch (const KvError& e) {
      ShowError(main, e);
    }
  }
  auto* editor = new FilterEditorDialog(main.Context(), &main);
  // The editor pointer is captured by value because the local variable ends with this function,
  // while the dialog lives on as a child of the main window.
  main.EnableCommand(QStringLiteral("U1"), QStringLiteral("ButtonFilter"),
                     [editor] { editor->exec(); });
  main.EnableCommand(QStringLiteral("G1"), QString(), [&main] { ImportFilters(main); });
  main.EnableCommand(QStringLiteral("P2"), QString(), [&main] { ExportFilters(main); });

  auto* results = new FilterResultsWindow(&main);
  // Passing results as the context object ends the connection when that window is destroyed, so
  // the lambda cannot run with a dangling pointer.
  QObject::connect(&cards, &CardWindows::FilterResultsRequested, results,
                   [&main, results](RaceCardWindow* card) {
                     results->ShowFor(card->Race(), FilterFilePath(main.Context()));
                   });
  QObject::connect(&cards, &CardWindows::CardMoved, results, &QWidget::close);
  QObject::connect(&cards, &CardWindows::CardClosing, results, &QWidget::close);
}

}  // namespace kv
