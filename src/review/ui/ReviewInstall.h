#pragma once

namespace kv {

class CardWindows;
class MainFrame;

// Wires the review windows to the race cards: a double click on a runner's name opens its horse
// history (HorseHistoryWindow) in the MDI area, from which the race development opens; the furlong
// chart (FurlongChartBox, created here once) opens modally on the card's race and mode. A history
// closes with the card it was opened from. While any child window is open, meeting selection
// ("開催選択") stays disabled.
void InstallReview(MainFrame& main, CardWindows& cards);

}  // namespace kv
