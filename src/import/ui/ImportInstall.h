#pragma once

namespace kv {

class MainFrame;

// Wires the import into the main window:
// - "Ｄａｔａ.Ｌａｂ取込み" (ButtonJVLink) and "JRA-VAN登録(&J)" (JRAVANJ1) open the import dialog
//   ImportDialog modally; the import state lives as long as the main window.
// - "JVLink設定(&L)" (JVLinkL1) runs JVSetUIProperties with the JV-Link settings dialog and hands
//   its result line to the main window's log.
// - The activation duty opens the import dialog while Data/calendar.dat does not exist. Closing
//   the dialog hands the activation back to the main window; that return is not a new activation
//   and does not reopen it. The user coming back to the program from another one is, and does.
void InstallImport(MainFrame& main);

}  // namespace kv
