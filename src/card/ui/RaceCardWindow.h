#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "base/Records.h"
#include "card/CardGrid.h"
#include "card/RealTime.h"

class QAbstractButton;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kv {

class CardReadCache;
class CardWindows;
class RaceCardGrid;
class MainFrame;

// `RaceCardWindow`: the race card, an MDI child that shows one race of CurrentMeetingDay — one row
// per runner with bracket, horse number, name, jockeys, trainer or odds and the index columns —
// and moves between the day's races and courses. It reads the meeting records itself; the runs it
// builds stay with the runners (the Horses array is shared with the meeting day).
//
// The grid's stored texts (ColumnText) are filled by DrawStringGrid and DrawSisuuGrid and cut
// again from the runners' stored figures by the mode and pace buttons; every cell's look comes
// from CardCellStyle. While the card is visible it takes the up and down arrow keys and the
// mouse wheel of the whole application for HighlightOffset (unless a window registered with
// CardWindows::AddHighlightBlocker or AddRateWindow is visible), and while it builds (Busy) it
// swallows key and mouse-button presses.
//
// What it cannot open itself (windows of folders built on top of the card) it announces through
// its CardWindows owner.
class RaceCardWindow : public QWidget {
  Q_OBJECT
 public:
  // The card of race `raceIndex` (0-based) of course slot `courseSlot` (1-based) of
  // main.Context().CurrentMeetingDay. ShowIn puts it on the screen and fills it.
  RaceCardWindow(MainFrame& main, CardWindows& owner, CardReadCache& cache, int courseSlot,
                 int raceIndex);
  ~RaceCardWindow() override;

  // Puts the card into its own sub-window of the main window's MDI area at the top left corner,
  // shows it and fills it (DrawStringGrid).
  QMdiSubWindow* ShowIn();

  const MeetingRace& Race() const { return m_race; }
  RaceRunner& Runner(int index);
  // The runner (0-based) of the row last double-clicked in the name column, -1 before.
  int SelectedRunner() const { return m_selectedRunner; }
  // The horse history steps through the runners: the card's selection follows it.
  void SetSelectedRunner(int index) { m_selectedRunner = index; }
  CardMode Mode() const { return m_state.Mode; }
  PaceKind Pace() const { return m_state.Pace; }
  bool OddsShown() const { return m_state.OddsShown; }
  int HighlightOffset() const { return m_state.HighlightOffset; }
  int KijunLevel() const { return m_state.KijunLevel; }
  bool IndexesReady() const { return m_state.IndexesReady; }
  bool Busy() const { return m_busy; }
  bool NumbersFixed() const { return m_numbersFixed; }
  int CourseSlot() const { return m_courseSlot; }
  int RaceIndex() const { return m_raceIndex; }
  const CardState& State() const { return m_state; }
  // The card's real-time fields: the payout record and flash results of its last "速報" and the
  // current-block tally's date and race count, read by the payout flash.
  const FlashState& Flash() const { return m_flashState; }
  FlashState& Flash() { return m_flashState; }

  // What a grid cell holds (row 0 the headers, rows 1-18 the runners, columns 0-17).
  QString ColumnText(int row, int col) const;
  // The 19 texts of a column handed to a betting-target-rate window (for the jockey column the
  // header reads "騎乗数"), and where that window goes: its top 24 pixels above and its left 325
  // pixels right of the card's client area (screen coordinates).
  QStringList RateColumnTexts(int column) const;
  QPoint RateWindowPosition() const;
  // The column of the last rate window asked for (3 or 8-12), -1 before.
  int RateColumn() const { return m_rateColumn; }
  // Where the prediction sheet goes: 30 pixels above and 10 left of the client area.
  QPoint PredictionSheetPosition() const;

  // Fills the whole card for the current race; DrawSisuuGrid builds the runners' runs and figures
  // and fills columns 4 and 6-16 (called again by windows that changed run flags); DrawInfo sets
  // caption and header panels.
  void DrawStringGrid();
  void DrawSisuuGrid();
  void DrawInfo();

  // A betting-target-rate window of this card: it blocks the highlight keys while visible and is
  // closed when the card moves to another race or closes.
  void AddRateWindow(QWidget* window);

  // The HighlightOffset keys and wheel of the whole application (see the class comment).
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void HighlightOffsetChanged(int offset);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  QPushButton* AddButton(const QString& caption, int top, int left, int width, int height);
  void LayOutPanels();
  void MoveTo(int courseSlot, int raceIndex);
  void StepRace(int delta);
  void StepCourse(int delta);
  void UpdateNavigation();
  void SetMode(CardMode mode);
  void SetPace(PaceKind pace);
  void ShowTrainers();
  void ShowOdds();
  void FetchOdds();
  void RunFlash();
  void ShowOddsHint(int row, int column);
  void RebuildThisWeekTally();
  void RedrawModeCells();
  void SetHighlightOffset(int offset);
  void GridDoubleClicked(int row, int column);
  void ShowActivationStatus();
  void CloseRateWindows();
  bool HighlightBlocked() const;
  void ClearCells();
  QWidget* Frame() const;

  MainFrame& m_main;
  CardWindows& m_owner;
  CardReadCache& m_cache;
  int m_courseSlot;
  int m_raceIndex;
  MeetingRace m_race;
  std::vector<std::string> m_dayRaces;
  int m_position = -1;
  CardState m_state;
  CardTexts m_texts;
  bool m_busy = false;
  bool m_buildAgain = false;
  bool m_numbersFixed = true;
  bool m_counted = false;
  int m_selectedRunner = -1;
  int m_rateColumn = -1;
  QString m_statusBeforeHover;
  std::vector<QPointer<QWidget>> m_rateWindows;
  FlashState m_flashState;
  std::string m_oddsStatus;  // UTF-8 status of the odds last read

  RaceCardGrid* m_grid = nullptr;
  QToolButton* m_close = nullptr;
  QToolButton* m_prevCourse = nullptr;
  QToolButton* m_nextCourse = nullptr;
  QPushButton* m_prevRace = nullptr;
  QPushButton* m_nextRace = nullptr;
  QPushButton* m_trainer = nullptr;
  QPushButton* m_odds = nullptr;
  QPushButton* m_ten = nullptr;
  QPushButton* m_agari = nullptr;
  QPushButton* m_new = nullptr;
  QPushButton* m_max = nullptr;
  QPushButton* m_ave = nullptr;
  QPushButton* m_filter = nullptr;
  QPushButton* m_prediction = nullptr;
  QPushButton* m_flash = nullptr;
  QSpinBox* m_kijun = nullptr;
  QLabel* m_surface = nullptr;
  QLabel* m_conditions = nullptr;
  QLabel* m_startTime = nullptr;
  QLabel* m_going = nullptr;
};

}  // namespace kv
