#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "base/ProgramContext.h"
#include "card/CardReadCache.h"
#include "review/DevelopmentDiagram.h"
#include "review/DevelopmentField.h"
#include "review/DevelopmentGrid.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QScrollArea;
class QTableView;

namespace kv {

class JvLink;
class ReviewGridModel;
class HorseHistoryWindow;

// The four corner diagrams of a race development, painted from the core's geometry and points
// at their own size (500 x 400 logical pixels), so they stay sharp at any device pixel ratio.
class DevelopmentDiagrams : public QWidget {
  Q_OBJECT
 public:
  explicit DevelopmentDiagrams(QWidget* parent);
  void Show(const DiagramArea& area, bool leftHanded,
            const std::array<std::vector<DiagramPoint>, 4>& points, const DevelopmentMarks& marks);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintImage(QPainter& painter, int index);
  DiagramArea m_area;
  bool m_leftHanded = false;
  std::array<std::vector<DiagramPoint>, 4> m_points;
  DevelopmentMarks m_marks;
};

// `RaceDevelopmentWindow`: the race development of one past run of the horse whose history is open
// — the whole field with finishing places, times, running distances and speeds, the field's
// averages, and the four corner diagrams. "前走"/"次走" step through the history horse's runs and
// keep the history's selected run in step; "レースリプレイ" asks JV-Link for the race video. It
// closes when its history closes.
class RaceDevelopmentWindow : public QWidget {
  Q_OBJECT
 public:
  RaceDevelopmentWindow(HorseHistoryWindow& history, ProgramContext& context, JvLink& link,
                        QWidget* parent = nullptr);
  ~RaceDevelopmentWindow() override;

  // Opens in its own sub-window of `area`; closing it makes `cameFrom` (the window the user opened
  // it from) active again.
  QMdiSubWindow* ShowIn(QMdiArea* area, QMdiSubWindow* cameFrom);

  // Shows run `index` of the history horse's runs (0 = newest).
  void ShowRun(int index);
  int RunIndex() const { return m_runIndex; }
  const DevelopmentRace& Race() const { return m_race; }
  const DevelopmentMarks& Marks() const { return m_marks; }
  // Picks the horse of grid row `row` (0 = header) as a mouse release over the name column does.
  void PickRow(int row);

 signals:
  void childWindowsChanged(int open);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseValue(DevelopmentValue value);
  void Replay();
  void RepaintMarks();

  QPointer<HorseHistoryWindow> m_history;
  ProgramContext& m_context;
  JvLink& m_link;
  CardReadCache m_cache;
  int m_runIndex = 0;
  bool m_counted = false;
  DevelopmentRace m_race;
  std::vector<DevelopmentRowTexts> m_texts;
  DevelopmentMarks m_marks;
  DiagramArea m_area;
  std::array<std::vector<DiagramPoint>, 4> m_points;
  DevelopmentValue m_value = DevelopmentValue::Time;

  QPushButton* m_timeButton = nullptr;
  QPushButton* m_distanceButton = nullptr;
  QPushButton* m_speedButton = nullptr;
  QPushButton* m_replay = nullptr;
  QPushButton* m_older = nullptr;
  QPushButton* m_newer = nullptr;
  QLabel* m_dateField = nullptr;
  QLabel* m_courseField = nullptr;
  QLabel* m_distanceField = nullptr;
  QLabel* m_speedField = nullptr;
  ReviewGridModel* m_model = nullptr;
  QTableView* m_grid = nullptr;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_panelText = nullptr;
  DevelopmentDiagrams* m_diagrams = nullptr;
};

}  // namespace kv
