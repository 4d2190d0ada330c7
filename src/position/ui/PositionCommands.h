#pragma once

namespace kv {

class MainFrame;

// The position data commands of the main window, under "展開データ登録(&I)":
// - `A1Click` ("オート(&A)", also the tool button "展開データ取得"): the second status panel shows
//   "オートモード" while the download dialog PositionDownloadDialog runs modally; the panel is
//   cleared after.
// - `M1Click` ("マニュアル(&M)"): registers UserDir/LastPos.dat (an addition) or else
//   UserDir/Position.dat (a replacement) with RegisterPositions; the second panel shows
//   "マニュアルモード" and "Position.dat の更新中" on the way, StatusProgressBar follows an
//   addition's lines, and the outcome is shown in the caution box with its caption ("登録完了" or
//   "注意！"). The header's " Pos-Data" field follows LastPos.
void A1Click(MainFrame& main);
void M1Click(MainFrame& main);

// Opens the download dialog modally over the main window (without a mode text), then hides
// StatusProgressBar and refreshes the header.
void RunDownloadDialog(MainFrame& main);

// Enables A1, ButtonPositionData, M1 and "展開データ取得先(&D)" (PosUrl1, the download URL in
// PositionUrlDialog) and adds the activation duty that opens the download
// dialog, modal, while Data/position.dat does not exist.
void InstallPositionData(MainFrame& main);

}  // namespace kv
