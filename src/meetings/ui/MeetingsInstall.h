#pragma once

namespace kv {

class CardWindows;
class MeetingWindow;
class MainFrame;

// Wires meeting selection into the main window: "開催選択" and "出馬表選択(&S)" open
// MeetingSelectionDialog; an accepted day opens the meeting window MeetingWindow in the MDI area,
// with the tool panel hidden and `W1` disabled while it is open, meeting selection enabled only
// when no child window is left, and "一括" running the day's batch. A double-clicked race opens its
// race card through `cards`.
void InstallMeetings(MainFrame& main, CardWindows& cards);

// A race double-clicked in the meeting window opens its race card.
void ConnectRaceCards(MeetingWindow& window, CardWindows& cards);

// "一括": the batch over CurrentMeetingDay (BatchDay) with the tick of `W1`, under the hourglass.
// StatusProgressBar follows the races and is hidden at the end; the written file's path goes to
// the status bar. Every failure (a missing CSV folder, a store or write error, anything thrown)
// ends in the caution box and never leaves the call.
void RunBatch(MainFrame& main);

}  // namespace kv
