#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "base/ProgramContext.h"
#include "review/HistoryChoice.h"
#include "review/HistoryRows.h"
#include "review/ui/HistoryCard.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTableView;
class QToolButton;

namespace kv {

class JvLink;
class ReviewGridModel;
class RaceDevelopmentWindow;

// `HorseHistoryWindow`: the horse history, an MDI child listing every past run of one runner of the
// race card's race with its per-run values. The user ticks runs in and out by hand and with the
// three match filters; "適用" hands the choice to the card, "リセット" returns to the default one;
// a double click on a run's date or course opens its race development (RaceDevelopmentWindow),
// which closes with this window. Every decision is made by the review core; this widget paints and
// routes.
//
// The window counts itself in context.OpenChildWindows while it is open and reports the count in
// childWindowsChanged, like every child window of the main window.
class HorseHistoryWindow : public QWidget {
  Q_OBJECT
 public:
  HorseHistoryWindow(std::unique_ptr<HistoryCard> card, int runnerIndex, ProgramContext& context,
                     JvLink& link, QWidget* parent = nullptr);
  ~HorseHistoryWindow() override;

  // Puts the window into its own sub-window of `area` at the top left corner and shows it.
  // Opens in its own sub-window of `area`; closing it makes `cameFrom` (the window the user opened
  // it from) active again.
  QMdiSubWindow* ShowIn(QMdiArea* area, QMdiSubWindow* cameFrom);

  const MeetingRace& Race() const { return m_card->Race(); }
  // The runner shown and the run the race development shows.
  RaceRunner& CurrentHorse() { return m_card->Runner(m_runner); }
  int RunnerIndex() const { return m_runner; }
  int SelectedRun() const { return m_selectedRun; }
  void SetSelectedRun(int run);
  // The race development opened from this history, if it is open.
  RaceDevelopmentWindow* Development() const;

  // Steps to the previous or next runner ("前の馬", "次の馬").
  void StepRunner(int delta);

 signals:
  void childWindowsChanged(int open);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowRunner(bool stepping);
  void FillGrid();
  void FiltersChanged();
  void GridPressed(int row, int col);
  void GridDoubleClicked(int row, int col);
  void Apply();
  void Reset();
  void OpenDevelopment();

  std::unique_ptr<HistoryCard> m_card;
  ProgramContext& m_context;
  JvLink& m_link;
  int m_runner = 0;
  int m_selectedRun = 0;
  bool m_counted = false;
  std::vector<HistoryRowTexts> m_rows;
  HistorySummary m_summary;

  QPushButton* m_prev = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_surface = nullptr;
  QPushButton* m_distance = nullptr;
  QPushButton* m_class = nullptr;
  QPushButton* m_times = nullptr;
  QPushButton* m_indexes = nullptr;
  QLabel* m_finishField = nullptr;
  QLabel* m_levelField = nullptr;
  QLabel* m_lossFields[4] = {};
  ReviewGridModel* m_model = nullptr;
  QTableView* m_grid = nullptr;
  QPointer<RaceDevelopmentWindow> m_development;
};

}  // namespace kv
