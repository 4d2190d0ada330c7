/*
 * Scores the runners of one race with up to three chosen logics and colours the scores by rank.
 * Fill resets the offset, clears the grid, rebuilds the boxes and calls ScoreColumn for each
 * logic; ScoreColumn writes the texts, collects the distinct scores in m_scoreSets and ends in
 * PaintScores. A new choice in a box rescores its one column, while a new offset just repaints the
 * texts already in the grid. The chosen indexes live in the shared context's RatioSelection, so
 * they outlast a single showing.
 */
#include "selection/ui/PredictionSheet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include "platform/ShiftJis.h"
#include "selection/PredictScore.h"
#include "selection/ui/RatesGrid.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

constexpr int kMaxOffset = 20;
// Logics 0, 1 and 2 fill columns 6, 7 and 8. The headers in Fill, the widths below and the cells
// in ScoreColumn must keep to the same order of ten columns.
constexpr int kLogicColumn = 6;
const std::vector<int> kWidths = {0, 19, 95, 65, 40, 40, 50, 50, 50, 0};

QString Sjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8(sjis)); }
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Room for the list's frame and scroll bar beside the widest logic name.
constexpr int kListSlack = 24;

// The box shows as much of the logic's name as its width allows: the hint gives the whole name,
// then the logic's memo items, one per line.
QString LogicHint(const QString& name, const RatioLogic& logic) {
  const QString memo = Text(MemoHint(logic));
  return memo.isEmpty() ? name : name + QLatin1Char('\n') + memo;
}

}  // namespace

PredictionSheet::PredictionSheet(ProgramContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
  setObjectName(QStringLiteral("TTipSheet"));
  setWindowTitle(QStringLiteral("予想"));
  setModal(true);
  m_close = new QToolButton(this);
  m_close->setObjectName(QStringLiteral("CloseButton"));
  m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  m_close->setGeometry(9, 9, 32, 32);
  connect(m_close, &QToolButton::clicked, this, &QDialog::accept);
  for (size_t i = 0; i < 3; ++i) {
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("LogicBox%1").arg(i + 1));
    box->setEditable(true);  // typed text selects nothing; only a choice from the list does
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setGeometry(130 + 100 * static_cast<int>(i), 14, 96, 22);
    // The filter lets the sheet take the wheel and the arrow keys before the box can use them to
    // change its logic.
    box->installEventFilter(this);
    connect(box, &QComboBox::activated, this, [this, i](int index) { ChooseLogic(i, index); });
    m_boxes[i] = box;
  }
  m_grid = new RatesGrid(19, kWidths, this);
  m_grid->setObjectName(QStringLiteral("TipGrid"));
  m_grid->move(2, 50);
  // The third box starts at 130 + 200 = 330 and ends at 426, so the sheet is at least 430 wide
  // even if the grid is narrower.
  setFixedSize(std::max(m_grid->width() + 4, 430), m_grid->height() + 52);
}

void PredictionSheet::FillLogicBoxes() {
  // While this is set ChooseLogic returns at once, so rebuilding the lists cannot overwrite
  // RatioSelection.
  m_filling = true;
  for (size_t i = 0; i < 3; ++i) {
    QComboBox* box = m_boxes[i];
    box->clear();
    for (size_t n = 0; n < m_context.RatioList.Count(); ++n) {
      const std::vector<std::string> fields = SplitRatioFields(m_context.RatioList[n]);
      // A record without fields still gets a blank entry. Without it the later entries would move
      // up, and the box index that ChooseLogic stores would no longer match the position in
      // RatioList.
      box->addItem(fields.empty() ? QString() : Sjis(fields[0]));
    }
    const int chosen = m_context.RatioSelection[i];
    // A stored index outside the list shows no choice but is left as it is in RatioSelection: with
    // 3 logics, an index of 5 gives -1 here.
    box->setCurrentIndex(chosen >= 0 && chosen < box->count() ? chosen : -1);
    // The box is 96 pixels wide; its list shows every name whole.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + kListSlack);
  }
  m_filling = false;
}

void PredictionSheet::Fill(const MeetingRace& race) {
  m_race = race;
  m_trackCode = FieldInt(race.TrackCode, 1, 2);
  m_offset = 0;
  // ScoreColumn skips places without a runner and does not touch their rows, so the rows of the
  // race shown before must be emptied first.
  m_grid->ClearRunnerRows();
  const char* headers[] = {"",       "番",     "馬名",   "騎手",   "昇・降",
                           "コース", "Logic1", "Logic2", "Logic3", ""};
  for (int c = 0; c < 10; ++c) {
    m_grid->SetCell(0, c, Text(headers[c]), Qt::AlignHCenter, kHeaderColour);
  }
  FillLogicBoxes();
  for (size_t i = 0; i < 3; ++i) ScoreColumn(i);
}

// Scores one logic for all runners and then recolours the sheet. It works on m_race and
// m_trackCode, so Fill must have set them, and the race's Horses must be there to dereference.
void PredictionSheet::ScoreColumn(size_t logic) {
  const JockeyLists lists{m_context.ThisWeekTally, m_context.PrevWeekTally, m_context.JockeyList};
  const std::optional<RatioLogic> chosen =
      RatioAt(m_context.RatioList, m_context.RatioSelection[logic]);
  m_scoreSets[logic].clear();
  // The chosen logic keeps its own place and the other two stay unset, so the result is found in
  // row.Scores[logic].
  const std::array<std::optional<RatioLogic>, 3> logics = {logic == 0 ? chosen : std::nullopt,
                                                           logic == 1 ? chosen : std::nullopt,
                                                           logic == 2 ? chosen : std::nullopt};
  const std::vector<RaceRunner>& horses = *m_race.Horses;
  // The grid has 19 rows, one for the headers and 18 for runners; further entries are left out.
  for (size_t i = 0; i < horses.size() && i < 18; ++i) {
    const RaceRunner& horse = horses[i];
    if (horse.RawLine.empty() && horse.Umaban == 0) continue;
    const TipRow row = TipSheetRow(horse, m_trackCode, logics, lists);
    // The row follows the place in the list, not the count of rows written: the entry at index 4
    // goes to row 5 even if an earlier one was skipped.
    const int r = static_cast<int>(i) + 1;
    // The cells that do not depend on a logic are written along with the first column, so Fill has
    // to score logic 0 for them to appear.
    if (logic == 0) {
      m_grid->SetCell(r, 0, Text(row.Waku), Qt::AlignRight);
      m_grid->SetCell(r, 1, Text(row.Umaban), Qt::AlignRight, BracketColour(horse.Waku),
                      BracketTextWhite(horse.Waku));
      m_grid->SetCell(r, 2, Sjis(row.HorseName), Qt::AlignLeft);
      m_grid->SetCell(r, 3, Sjis(row.JockeyShort), Qt::AlignLeft);
      m_grid->SetCell(r, 4, Text(ClassMoveShown(row.ClassMove)), Qt::AlignHCenter);
      m_grid->SetCell(r, 5, Text(CourseShown(row.Course, m_trackCode)), Qt::AlignHCenter);
      m_grid->SetCell(r, 9, Sjis(row.JockeyShort), Qt::AlignLeft);
    }
    const std::string& score = row.Scores[logic];
    // An empty score is written too, which wipes the text left by the logic chosen before.
    m_grid->SetCell(r, kLogicColumn + static_cast<int>(logic), Text(score), Qt::AlignRight);
    // The set keeps equal scores once, so 80, 75, 75 and 60 count as three distinct scores and
    // both runners with 75 share a rank.
    if (!score.empty()) m_scoreSets[logic].insert(score);
  }
  PaintScores();
}

// Recolours all three columns from the texts in the grid, without scoring again. During Fill the
// sets of later columns can still belong to the race before, but their cells are empty then and
// are skipped.
void PredictionSheet::PaintScores() {
  for (size_t logic = 0; logic < 3; ++logic) {
    const ScoreRanks ranks = RanksOf(m_scoreSets[logic]);
    const int c = kLogicColumn + static_cast<int>(logic);
    for (int r = 1; r < m_grid->rowCount(); ++r) {
      const QString text = m_grid->Text(r, c);
      if (text.isEmpty()) continue;
      m_grid->SetCell(r, c, text, Qt::AlignRight, ScoreColour(text.toStdString(), ranks, m_offset));
    }
  }
}

// Blocks until the sheet is closed; the result is Accepted after the close button and Rejected
// after Escape.
int PredictionSheet::ShowFor(const MeetingRace& race) {
  Fill(race);
  return exec();
}

void PredictionSheet::ChooseLogic(size_t box, int index) {
  if (m_filling || index < 0) return;
  // A new logic brings new scores, so the highlight starts again from offset 0 for all columns.
  m_offset = 0;
  m_context.RatioSelection[box] = index;
  ScoreColumn(box);
}

void PredictionSheet::SetOffset(int offset) {
  // At the ends the offset stays put: Up at 20 leaves 20 and Down at 0 leaves 0.
  m_offset = std::clamp(offset, 0, kMaxOffset);
  PaintScores();
}

void PredictionSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) SetOffset(m_offset + 1);
  if (event->key() == Qt::Key_Down) SetOffset(m_offset - 1);
  // Escape is the one key handed to QDialog, which rejects the sheet. Other keys stop here, so
  // Enter does not reach the dialog's default handling.
  if (event->key() == Qt::Key_Escape) QDialog::keyPressEvent(event);
}

void PredictionSheet::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // One event moves the offset by one step however large its delta; a purely horizontal scroll has
  // delta 0 and changes nothing.
  if (delta > 0) SetOffset(m_offset - 1);  // away from the user
  if (delta < 0) SetOffset(m_offset + 1);
}

bool PredictionSheet::eventFilter(QObject* watched, QEvent* event) {
  for (size_t i = 0; i < 3; ++i) {
    if (watched != m_boxes[i]) continue;
    if (event->type() == QEvent::Enter) {
      const std::optional<RatioLogic> logic =
          RatioAt(m_context.RatioList, m_context.RatioSelection[i]);
      // The hint is built anew each time the mouse enters, so it follows the current choice and
      // list; without a valid logic it is cleared.
      m_boxes[i]->setToolTip(logic ? LogicHint(m_boxes[i]->currentText(), *logic) : QString());
    }
    if (event->type() == QEvent::Wheel) {
      wheelEvent(static_cast<QWheelEvent*>(event));
      // Returning true keeps the event from the box, which would otherwise switch to the
      // neighbouring logic.
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;  // the offset keys, not the box's own choice
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kv
