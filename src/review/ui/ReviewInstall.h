#pragma once

namespace kv {

class CardWindows;
class TfrmMain;

// Wires the review windows to the race cards: a double click on a runner's name opens its horse
// history (TfrmSenreki) in the MDI area, from which the race development opens; the furlong chart
// (TFurlongBox, created here once) opens modally on the card's race and mode. A history closes
// with the card it was opened from. While any child window is open, meeting selection ("開催選択")
// stays disabled.
void InstallReview(TfrmMain& main, CardWindows& cards);

}  // namespace kv
