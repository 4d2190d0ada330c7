#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "card/CardCells.h"

class QLabel;
class QToolButton;

namespace kv {

class RatesGrid;

// What a betting target rate window keeps of the race card that opened it: a copy of its race,
// the clicked column and the mode and pace buttons of that moment, and how to read the card's
// current HighlightOffset and real-time result count (the race number up to which real-time
// results were counted; negative: all races).
struct RateWindowSource {
  MeetingRace Race;
  int Column = 3;
  CardMode Mode = CardMode::New;
  PaceKind Pace = PaceKind::Ten;
  std::function<int()> CardOffset = [] { return 0; };
  int RealtimeRace = -1;
};

// `TargetRateWindow` ("馬券対象率"): the betting target rates of one race card column, runner by
// runner (see ParamRates.h for what it shows). A tool window on top of the others without a close
// box of its own; its close button hides it, a right click on that button offers to close all rate
// windows of the card (CloseAllRequested). Its content is recomputed each time it is shown. While
// visible it takes every key press of the application, except while a modal dialog is open (the
// user types into it): up and down arrows and the mouse wheel move its own highlight offset
// (0-10). A modal dialog shown meanwhile stays on top with it, above it.
class TargetRateWindow : public QWidget {
  Q_OBJECT
 public:
  TargetRateWindow(ProgramContext& context, RateWindowSource source, QWidget* parent = nullptr);
  ~TargetRateWindow() override;

  int Offset() const { return m_offset; }
  int Column() const { return m_source.Column; }
  // Recomputes the rows and labels (done on every show).
  void Refresh();
  // Repaints with the current offsets (the card's offset may have moved).
  void Repaint();

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void CloseAllRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  static void RaiseModalDialog(QWidget* widget);
  void SetOffset(int offset);
  void PaintRows();

  ProgramContext& m_context;
  RateWindowSource m_source;
  std::vector<std::string> m_column;  // the copied card column (Shift-JIS), header first
  std::vector<std::array<std::string, 10>> m_rows;
  int m_offset = 0;
  bool m_filtering = false;

  RatesGrid* m_grid;
  QToolButton* m_close;
  QLabel* m_targetRace;
  QLabel* m_checkItem;
  QLabel* m_count;
};

}  // namespace kv
