#pragma once

namespace kv {

class CardWindows;
class MainFrame;

// Wires the search into the main window: "検索(&F)" (Ctrl+F) opens the search window
// (SearchWindow) in the MDI area, or brings it forward, with the query focused; the tool-bar field
// "SearchField" opens it with the text typed there on Enter. A horse opens the race card of its
// newest run with the horse selected and its history open; a race opens its card. The meeting
// day of the hit becomes CurrentMeetingDay (an open meeting window follows it); the search window
// then closes, so that the card has its arrow keys again. While the search window is visible, the
// cards leave the arrow keys to it. A hit whose day or race the store no longer holds is reported
// in the caution box.
void InstallSearch(MainFrame& main, CardWindows& cards);

}  // namespace kv
