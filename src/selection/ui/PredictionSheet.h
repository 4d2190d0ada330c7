#pragma once

#include <QDialog>
#include <array>
#include <set>
#include <string>

#include "base/ProgramContext.h"

class QComboBox;
class QToolButton;

namespace kv {

class RatesGrid;

// `PredictionSheet`: the prediction sheet. Every runner of a race scored with the three logics of
// RatioSelection (PredictScore.h), the three best distinct scores of each logic marked, the
// others above the third minus the highlight offset (0-20, up and down arrows and the mouse
// wheel) tinted. Choosing another logic in a box rescoring that column and storing the choice in
// RatioSelection. A logic index beyond the end of RatioList selects nothing and leaves its column
// empty. Created once at start and shown modally by the race card's "予想".
class PredictionSheet : public QDialog {
  Q_OBJECT
 public:
  explicit PredictionSheet(ProgramContext& context, QWidget* parent = nullptr);

  // Fills the sheet for `race` (step 1-4 of showing it); ShowFor also shows it modally.
  void Fill(const MeetingRace& race);
  int ShowFor(const MeetingRace& race);
  int Offset() const { return m_offset; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillLogicBoxes();
  void ScoreColumn(size_t logic);
  void PaintScores();
  void ChooseLogic(size_t box, int index);
  void SetOffset(int offset);

  ProgramContext& m_context;
  MeetingRace m_race;
  int m_trackCode = 0;
  int m_offset = 0;
  bool m_filling = false;
  std::array<std::set<std::string>, 3> m_scoreSets;
  std::array<QComboBox*, 3> m_boxes{};
  RatesGrid* m_grid;
  QToolButton* m_close;
};

}  // namespace kv
