#pragma once

#include <QString>

namespace kv {

class CardWindows;
class MainFrame;
class MemoItemsEditor;
class CloseRatesDialog;
class RatioEditorDialog;
class PredictionSheet;

// The long-lived dialogs of the betting target rates and the prediction, made once at start as
// children of the main window (found by object name: "TRaceTip", "TItemEdit", "TTipSheet",
// "TOKRightDlg2").
struct RatesDialogs {
  RatioEditorDialog* RaceTip = nullptr;
  MemoItemsEditor* ItemEdit = nullptr;
  PredictionSheet* TipSheet = nullptr;
  CloseRatesDialog* CloseAllConfirm = nullptr;
};

// The main window's part of the rates and the prediction: Param.txt loaded into ParamList (the
// start-up load), the ratio file loaded or created with its backup on every activation (after
// the duties added before), "予想係数(&Y)" opening the ratio editor, the imports and exports of
// ratio and parameter files ("予想係数のインポート(&B)", "予想係数のエクスポート(&N)",
// "パラメーターのインポート(&Q)") and RatioSelection written to the settings when the main
// window closes.
RatesDialogs InstallRatioCommands(MainFrame& main);

// InstallRatioCommands, and the race cards' part: a header double-click that the card passed
// (RateWindowRequested) opens a new `TargetRateWindow` for that column, registered with the card
// (closed on navigation and on closing) and placed where the card says; "予想"
// (PredictionRequested) shows the prediction sheet modally for the card's race. The sheet and the
// ratio editor suspend the cards' highlight keys while they are visible.
RatesDialogs InstallRates(MainFrame& main, CardWindows& cards);

// The commands behind the menu items, for tests and for the menu wiring. Each shows its refusals
// in the caution box; the imports ask in the main window's ExchangeFileDialog.
void ImportRatios(MainFrame& main);
void ExportRatios(MainFrame& main);
void ImportParams(MainFrame& main);

}  // namespace kv
