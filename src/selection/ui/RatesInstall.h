#pragma once

#include <QString>

namespace kv {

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

// The commands behind the menu items, for tests and for the menu wiring. Each shows its refusals
// in the caution box.
void ImportRatios(TfrmMain& main);
void ExportRatios(TfrmMain& main);
void ImportParams(TfrmMain& main);

// Tests: the next file the import dialog "chooses" (empty: cancelled) without showing it.
void SetNextExchangeFileForTest(const QString& fileName);

}  // namespace kv
