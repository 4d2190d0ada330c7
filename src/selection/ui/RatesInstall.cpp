/*
 * Creates the dialogs for rates and predictions and connects them to the main window's commands
 * and the race cards. InstallRates first calls InstallRatioCommands, which makes the dialogs as
 * children of the main window, and then hands those same dialogs to the card signals. Imports run
 * in a fixed order: pick a file, read it, ask about an empty one, and then take the store.
 * Failures raised as KvError end in the main window's caution box.
 */
#include "selection/ui/RatesInstall.h"

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <optional>

#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "card/ui/CardWindows.h"
#include "card/ui/RaceCardWindow.h"
#include "platform/FileIo.h"
#include "platform/KvError.h"
#include "selection/FilterExchange.h"
#include "selection/ParamFile.h"
#include "selection/ParamRates.h"
#include "selection/RatioFile.h"
#include "selection/ui/CloseRatesDialog.h"
#include "selection/ui/ExchangeFileDialog.h"
#include "selection/ui/MemoItemsEditor.h"
#include "selection/ui/PredictionSheet.h"
#include "selection/ui/RatioEditorDialog.h"
#include "selection/ui/TargetRateWindow.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

const QString kBroken = QStringLiteral("ファイルが壊れています。");

void Caution(MainFrame& main, const QString& message) { main.CautionBox()->ShowMessage(message); }

// Whether an import of `bytes` may go on, and how: a file without a line empties the user's file,
// so the user is asked first (nullopt: cancelled). Asked before the store is taken, so that no
// other writer waits for the answer.
std::optional<EmptyImport> AskAboutEmpty(MainFrame& main, const QString& file,
                                         const std::string& bytes, ExchangeFileDialog::Kind kind) {
  // A file with lines needs no question and goes on without leave to empty the user's data.
  if (!IsEmptyExchange(bytes)) return EmptyImport::Refuse;
  if (!ExchangeFileDialog::Of(main).ConfirmEmptyImport(file, kind)) return std::nullopt;
  return EmptyImport::Allow;
}

// Writes RatioSelection to the settings when the main window closes (the settings store lives
// with the main window, so its children's destructors come too late).
class SelectionWriter : public QObject {
 public:
  explicit SelectionWriter(MainFrame& main) : QObject(&main), m_main(main) {
    main.installEventFilter(this);
  }
  // A filter sees the close event before the window does, so the selection is written even if the
  // window then refuses to close. Returning false lets the event continue.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_main && event->type() == QEvent::Close) {
      WriteRatioSelection(m_main.Settings(), m_main.Context());
    }
    return false;
  }

 private:
  MainFrame& m_main;
};

// Catches the failure here so that it does not escape into the main window's activation handling;
// the next activation tries again.
void RunRatioDuty(MainFrame& main) {
  try {
    RatioActivationDuty(main.Context());
  } catch (const KvError& e) {
    Caution(main, QString::fromUtf8(e.what()));
  }
}

// Opens a rate window for a card's column; a right click on its close button offers to close
// every rate window of that card.
void OpenRateWindow(MainFrame& main, CloseRatesDialog& confirm, RaceCardWindow* card, int column) {
  RateWindowSource source;
  source.Race = card->Race();
  source.Column = column;
  source.Mode = card->Mode();
  source.Pace = card->Pace();
  source.RealtimeRace = card->Flash().TallyRaces;
  // The rate window can outlive its card. QPointer turns null when the card is destroyed, and the
  // offset then reads as 0 instead of being asked of a dead object.
  QPointer<RaceCardWindow> guarded(card);
  source.CardOffset = [guarded] { return guarded ? guarded->HighlightOffset() : 0; };
  auto* window = new TargetRateWindow(main.Context(), std::move(source), &main);
  card->AddRateWindow(window);
  // The offset is not stored in the source but asked for through CardOffset, so a change on the
  // card needs no more than a repaint of the window.
  QObject::connect(card, &RaceCardWindow::HighlightOffsetChanged, window,
                   &TargetRateWindow::Repaint);
  // main and confirm refer to objects that outlive this call, so capturing them by reference is
  // valid after it returns; guarded is local and is captured by value.
  QObject::connect(
      window, &TargetRateWindow::CloseAllRequested, window, [&main, &confirm, guarded] {
        if (confirm.exec() != QDialog::Accepted) return;
        // findChildren returns a finished list before the first window closes, so closing windows
        // does not disturb the loop. It holds the rate windows of every card, which is why the
        // property is compared.
        for (TargetRateWindow* open :
             main.findChildren<TargetRateWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
          // After the card is gone guarded is null and no longer equals the pointer stored in the
          // property, so nothing is closed.
          if (open->property("card").value<QObject*>() == guarded.data()) open->close();
        }
      });
  // The tag that the close-all loop above compares; a window without it would be left open.
  window->setProperty("card", QVariant::fromValue(static_cast<QObject*>(card)));
  window->move(card->RateWindowPosition());
  window->show();
}

}  // namespace

void ImportRatios(MainFrame& main) {
  ProgramContext& context = main.Context();
  const QString file = ExchangeFileDialog::Of(main).AskOpenFile(
      QStringLiteral("係数ファイルのインポート"), QString::fromStdString(context.RatioDir.string()),
      ExchangeFileDialog::Kind::Ratio);
  if (file.isEmpty()) return;
  // The file is read once, and the same bytes serve the question and the import, so the user's
  // answer applies to exactly what is imported.
  const std::optional<std::string> bytes = ReadFileBytesIfReadable(file.toStdString());
  if (!bytes) {
    Caution(main, kBroken);
    return;
  }
  const std::optional<EmptyImport> empty =
      AskAboutEmpty(main, file, *bytes, ExchangeFileDialog::Kind::Ratio);
  // An unset value means the user cancelled; both Refuse and Allow go on.
  if (!empty) return;
  try {
    const StoreWriter writer(context.DataDir, "ratio import");
    ImportRatioFile(context, *bytes, *empty);
  } catch (const KvError& e) {
    Caution(main, QString::fromUtf8(e.what()));
  }
}

void ExportRatios(MainFrame& main) {
  // Taken once before the export, which receives the date as an argument.
  const std::string today = TodayYmd();
  try {
    // A missing ratio file is the one status that is announced; after any other the command ends
    // without a message.
    if (ExportRatioFile(main.Context(), today).Status == ExportStatus::Missing) {
      Caution(main, QStringLiteral("係数ファイルがありません。"));
    }
  } catch (const KvError& e) {
    Caution(main, QString::fromUtf8(e.what()));
  }
}

void ImportParams(MainFrame& main) {
  ProgramContext& context = main.Context();
  const QString file = ExchangeFileDialog::Of(main).AskOpenFile(
      QStringLiteral("パラメータファイルのインポート"),
      QString::fromStdString(context.ParamDir.string()), ExchangeFileDialog::Kind::Param);
  if (file.isEmpty()) return;
  const std::optional<std::string> bytes = ReadFileBytesIfReadable(file.toStdString());
  // An unreadable file asks nothing and goes on as Refuse, so that it meets the same message as a
  // rejected one below.
  const std::optional<EmptyImport> empty =
      bytes ? AskAboutEmpty(main, file, *bytes, ExchangeFileDialog::Kind::Param)
            : EmptyImport::Refuse;
  if (!empty) return;
  try {
    const StoreWriter writer(context.DataDir, "parameter import");
    // The order of the test matters: with no bytes the right side is not evaluated, so the empty
    // optional is not dereferenced.
    if (!bytes || !ImportParamFile(context, *bytes, *empty).Accepted) Caution(main, kBroken);
  } catch (const KvError& e) {
    Caution(main, QString::fromUtf8(e.what()));
  }
}

// Meant to run once per main window: each call makes a new set of dialogs and another
// SelectionWriter.
RatesDialogs InstallRatioCommands(MainFrame& main) {
  ProgramContext& context = main.Context();
  if (main.CreationError().isEmpty()) LoadParamList(context);
  RatesDialogs dialogs;
  // Made before the ratio editor, whose constructor takes a reference to it.
  dialogs.ItemEdit = new MemoItemsEditor(&main);
  dialogs.RaceTip = new RatioEditorDialog(context, *dialogs.ItemEdit, &main);
  dialogs.TipSheet = new PredictionSheet(context, &main);
  dialogs.CloseAllConfirm = new CloseRatesDialog(&main);
  dialogs.CloseAllConfirm->SetMessage(QStringLiteral("馬券対象率のウィンドウをすべて閉じますか？"));
  // No pointer is kept because the writer is a child of the main window and is deleted with it.
  new SelectionWriter(main);
  main.AddEveryActivationDuty([&main] { RunRatioDuty(main); });
  // The command captures this pointer and not the local struct, which is gone once the function
  // returns.
  RatioEditorDialog* editor = dialogs.RaceTip;
  main.EnableCommand(QStringLiteral("N8"), QString(), [editor] { editor->exec(); });
  main.EnableCommand(QStringLiteral("B1"), QString(), [&main] { ImportRatios(main); });
  main.EnableCommand(QStringLiteral("N9"), QString(), [&main] { ExportRatios(main); });
  main.EnableCommand(QStringLiteral("Q1"), QString(), [&main] { ImportParams(main); });
  return dialogs;
}

}  // namespace kv

namespace kv {

RatesDialogs InstallRates(MainFrame& main, CardWindows& cards) {
  RatesDialogs dialogs = InstallRatioCommands(main);
  // Both dialogs must exist by now, which is why the ratio commands are installed first.
  cards.AddHighlightBlocker(dialogs.TipSheet);
  cards.AddHighlightBlocker(dialogs.RaceTip);
  CloseRatesDialog* confirm = dialogs.CloseAllConfirm;
  QObject::connect(&cards, &CardWindows::RateWindowRequested, &main,
                   [&main, confirm](RaceCardWindow* card, int column) {
                     // A request without a card, or for a column that has no rates, is dropped
                     // without a message.
                     if (card != nullptr && IsRateColumn(column)) {
                       OpenRateWindow(main, *confirm, card, column);
                     }
                   });
  PredictionSheet* sheet = dialogs.TipSheet;
  QObject::connect(&cards, &CardWindows::PredictionRequested, &main, [sheet](RaceCardWindow* card) {
    if (card == nullptr) return;
    // The sheet is placed first because ShowFor does not return until it is closed.
    sheet->move(card->PredictionSheetPosition());
    sheet->ShowFor(card->Race());
  });
  return dialogs;
}

}  // namespace kv
