#pragma once

namespace kv {

class CardWindows;
class MainFrame;

// Wires the user filters into the main window: runs the start-up clean-up of Data/Filter.txt
// (when the main window's creation went through), enables "フィルター設定" and
// "ユーザーフィルター(&U)" (the editor FilterEditorDialog, modal), "フィルターのインポート(&G)" and
// "フィルターのエクスポート(&P)", and opens the filter results FilterResultsWindow (created here,
// once) for the card whose "注目" was pressed; the results close when a card moves to another race
// or closes.
void InstallFilters(MainFrame& main, CardWindows& cards);

// The two file commands without their menu items. The import asks the main window's exchange
// file dialog for a file under UserDir/Filter and takes it only when every line passes the
// filter line check ("ファイルが壊れています。" otherwise); the export writes the filters to
// UserDir/Filter/yyyymmddFilter.txt ("フィルターファイルがありません。" without a filter file).
void ImportFilters(MainFrame& main);
void ExportFilters(MainFrame& main);

}  // namespace kv
