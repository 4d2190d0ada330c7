#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <string>

#include "card/PayoutFlash.h"
#include "card/RealTime.h"

class QLabel;
class QPushButton;

namespace kv {

class JvLink;
class Progress;
class MainFrame;

// `PayoutFlashBox` ("払い戻し 速報"): the payouts of the card's race from JV-Link's flash results,
// before the results are imported. Created once at program start and shown modally by the race
// card's "速報" button; each showing paints what PayoutFlash returns for the card's flash state
// and keeps the widened value width for later showings.
class PayoutFlashBox : public QDialog {
  Q_OBJECT
 public:
  explicit PayoutFlashBox(QWidget* parent = nullptr);

  // The whole "速報" path of a card: OpenFlash for `race` into the card's `state`, the window
  // filled and shown modally, then JVClose. Throws KvError (no folder for the odds of the
  // delivery) with the delivery already closed.
  void RunFlash(JvLink& link, const std::filesystem::path& dataDir, const MeetingRace& race,
                FlashState& state, Progress& progress);

  // Fills the window for `state` on `today` (yyyymmdd) without showing it.
  void Fill(const FlashState& state, const std::string& today);
  // Fill with today's date, then the modal showing.
  void ShowFlash(const FlashState& state);

  // W of the payout rules; the value labels are as wide as W or their widest line as drawn.
  int ValueWidth() const { return m_width; }

 private:
  int DrawnWidth() const;
  void ApplyLayout();

  int m_width = kPayoutBaseWidth;
  QWidget* m_innerPanel = nullptr;
  QLabel* m_message = nullptr;
  QWidget* m_payoutPanel = nullptr;
  std::array<QLabel*, kPayoutLabelCount> m_values{};
  QPushButton* m_ok = nullptr;
};

// Creates the main window's payout flash (a child dialog of `main`, object name "THaraiBox").
PayoutFlashBox* InstallPayoutFlash(MainFrame& main);

}  // namespace kv
