#pragma once

#include <QString>

namespace kv {

class CardWindows;
class TfrmMain;
class TItemEdit;
class TOKRightDlg2;
class TRaceTip;
class TTipSheet;

// The long-lived dialogs of the betting target rates and the prediction, made once at start as
// children of the main window (found by object name: "TRaceTip", "TItemEdit", "TTipSheet",
// "TOKRightDlg2").
struct RatesDialogs {
  TRaceTip* RaceTip = nullptr;
  TItemEdit* ItemEdit = nullptr;
  TTipSheet* TipSheet = nullptr;
  TOKRightDlg2* CloseAllConfirm = nullptr;
};

// The main window's part of the rates and the prediction: Param.txt loaded into ParamList (the
// start-up load), the ratio file loaded or created with its backup on every activation (after
// the duties added before), "予想係数(&Y)" opening the ratio editor, the imports and exports of
// ratio and parameter files ("予想係数のインポート(&B)", "予想係数のエクスポート(&N)",
// "パラメーターのインポート(&Q)") and RatioSelection written to the settings when the main
// window closes.
RatesDialogs InstallRatioCommands(TfrmMain& main);

// InstallRatioCommands, and the race cards' part: a header double-click that the card passed
// (RateWindowRequested) opens a new `TParamDlg` for that column, registered with the card (closed
// on navigation and on closing) and placed where the card says; "予想" (PredictionRequested)
// shows the prediction sheet modally for the card's race. The sheet and the ratio editor suspend
// the cards' highlight keys while they are visible.
RatesDialogs InstallRates(TfrmMain& main, CardWindows& cards);

// The commands behind the menu items, for tests and for the menu wiring. Each shows its refusals
// in the caution box; the imports ask in the main window's ExchangeFileDialog.
void ImportRatios(TfrmMain& main);
void ExportRatios(TfrmMain& main);
void ImportParams(TfrmMain& main);

}  // namespace kv
