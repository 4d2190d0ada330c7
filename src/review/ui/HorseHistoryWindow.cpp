/*
 * Lists the past runs of one runner and lets the user choose which of them count. ShowRunner
 * prepares the runner at m_runner, and FillGrid then rebuilds the texts, the summary fields and
 * the grid; nearly every user action ends in FillGrid. Ticks, filters and the default choice
 * change the runner record that the card hands out, and Apply and Reset also make the card redraw.
 * The window owns the card adapter, keeps at most one race development open and passes on that
 * window's count signal.
 */
#include "review/ui/HorseHistoryWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "base/ui/MdiChild.h"
#include "review/ui/RaceDevelopmentWindow.h"
#include "review/ui/ReviewControls.h"
#include "review/ui/ReviewGrid.h"

namespace kv {
namespace {

constexpr int kTopPanel = 50;
constexpr int kGridWidth = 610;
constexpr int kGridHeight = 380;
constexpr int kRowHeight = 20;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

HorseHistoryWindow::HorseHistoryWindow(std::unique_ptr<HistoryCard> card, int runnerIndex,
                                       ProgramContext& context, JvLink& link, QWidget* parent)
    : QWidget(parent),
      m_card(std::move(card)),
      m_context(context),
      m_link(link),
      m_runner(runnerIndex) {
  setObjectName(QStringLiteral("frmSenreki"));
  setAttribute(Qt::WA_DeleteOnClose);

  connect(ReviewExitButton(this), &QToolButton::clicked, this, [this] { CloseWithFrame(this); });

  m_prev = ReviewButton(this, "SpeedButtonDown", QStringLiteral("前の馬"), {50, 3, 80, 22});
  m_next = ReviewButton(this, "SpeedButtonUp", QStringLiteral("次の馬"), {50, 25, 80, 22});
  auto* apply = ReviewButton(this, "BitBtn1", QStringLiteral("適用"), {186, 3, 42, 22});
  auto* reset = ReviewButton(this, "BitBtn2", QStringLiteral("リセット"), {186, 25, 42, 22});
  m_surface =
      ReviewButton(this, "SpeedButtonTruck", QStringLiteral("コース"), {278, 3, 41, 22}, true);
  m_distance =
      ReviewButton(this, "SpeedButtonKyori", QStringLiteral("距離"), {320, 3, 41, 22}, true);
  m_class = ReviewButton(this, "SpeedButtonJoken", QStringLiteral("条件"), {362, 3, 41, 22}, true);
  m_times = ReviewButton(this, "SpeedButtonTime", QStringLiteral("時"), {320, 30, 20, 17}, true);
  m_indexes = ReviewButton(this, "SpeedButtonSisuu", QStringLiteral("指"), {341, 30, 20, 17}, true);
  auto* values = new QButtonGroup(this);
  values->setExclusive(true);
  values->addButton(m_times);
  values->addButton(m_indexes);
  // Checked before the toggled signal is connected further down; otherwise FillGrid would run
  // here, before the grid model exists.
  m_times->setChecked(true);

  m_finishField = SunkenField(this, "PanelTyaku", {401, 28, 40, 20});
  m_levelField = SunkenField(this, "PanelLevel", {442, 28, 40, 20});
  m_lossFields[0] = SunkenField(this, "PanelAll", {483, 7, 122, 20});
  m_lossFields[1] = SunkenField(this, "PanelIn", {483, 28, 40, 20});
  m_lossFields[2] = SunkenField(this, "PanelMid", {524, 28, 40, 20});
  m_lossFields[3] = SunkenField(this, "PanelOut", {565, 28, 40, 20});

  m_model = new ReviewGridModel(kHistoryColumns, this);
  m_grid = MakeReviewGrid(this, m_model,
                          {0, 25, 25, 60, 70, 65, 25, 40, 40, 40, 40, 40, 40, 40, 40}, kRowHeight);
  m_grid->setObjectName(QStringLiteral("StringGrid1"));
  m_grid->setGeometry(0, kTopPanel, kGridWidth, kGridHeight);
  setFixedSize(kGridWidth, kTopPanel + kGridHeight);

  connect(m_prev, &QPushButton::clicked, this, [this] { StepRunner(-1); });
  connect(m_next, &QPushButton::clicked, this, [this] { StepRunner(1); });
  for (QPushButton* filter : {m_surface, m_distance, m_class}) {
    connect(filter, &QPushButton::toggled, this, &HorseHistoryWindow::FiltersChanged);
  }
  // One connection serves both buttons: the group is exclusive, so choosing either of them toggles
  // m_times exactly once.
  connect(m_times, &QPushButton::toggled, this, [this] { FillGrid(); });
  connect(apply, &QPushButton::clicked, this, &HorseHistoryWindow::Apply);
  connect(reset, &QPushButton::clicked, this, &HorseHistoryWindow::Reset);
  // The pressed signal comes for any mouse button, so the left one is checked here. Model rows
  // count from 0 while the handlers count from 1 with the header as row 0: the first run has
  // index.row() 0 and is passed on as row 1.
  connect(m_grid, &QTableView::pressed, this, [this](const QModelIndex& index) {
    if (QApplication::mouseButtons() & Qt::LeftButton) GridPressed(index.row() + 1, index.column());
  });
  connect(m_grid, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { GridDoubleClicked(index.row() + 1, index.column()); });
  // Passing false leaves the run flags as the card has them; only stepping to another runner
  // applies the filter buttons.
  ShowRunner(false);
}

// Covers a window that is deleted without a close event, for example together with its parent.
// After a normal close the pointer may already be null.
HorseHistoryWindow::~HorseHistoryWindow() {
  if (m_development) CloseWithFrame(m_development);
}

QMdiSubWindow* HorseHistoryWindow::ShowIn(QMdiArea* area, QMdiSubWindow* cameFrom) {
  QMdiSubWindow* sub = AddFixedSizeSubWindow(area, this);
  ReturnOnClose(area, sub, cameFrom);
  ShowInView(area, sub);
  return sub;
}

void HorseHistoryWindow::SetSelectedRun(int run) { m_selectedRun = run; }

RaceDevelopmentWindow* HorseHistoryWindow::Development() const { return m_development.data(); }

// A step past either end is ignored. With 16 runners, index 15 plus 1 gives 16, which is not below
// the count, so the last runner stays.
void HorseHistoryWindow::StepRunner(int delta) {
  const int count = static_cast<int>(Race().Horses->size());
  const int target = m_runner + delta;
  if (target < 0 || target >= count) return;
  m_runner = target;
  ShowRunner(true);
}

void HorseHistoryWindow::ShowRunner(bool stepping) {
  const int count = static_cast<int>(Race().Horses->size());
  m_prev->setEnabled(m_runner > 0);
  m_next->setEnabled(m_runner < count - 1);
  RaceRunner& horse = CurrentHorse();
  // Marks the runs of this horse against the history's race before the filter rule is applied to
  // the same runs.
  SetMatchMarks(horse, HistoryRaceOf(Race()));
  if (stepping) {
    ApplyFilterRule(horse, {m_surface->isChecked(), m_distance->isChecked(), m_class->isChecked()});
  }
  setWindowTitle(Text(HistoryCaption(horse)));
  // The card may refuse this: CardHistory moves the selection only while the card still shows the
  // history's race.
  m_card->SelectRunner(m_runner);
  FillGrid();
}

// Refreshes everything that depends on the run flags or the chosen kind of value. The row texts
// and the summary are stored before the model is reset, because the cell function reads both.
void HorseHistoryWindow::FillGrid() {
  RaceRunner& horse = CurrentHorse();
  const bool indexes = m_indexes->isChecked();
  const int32_t track = HistoryRaceOf(Race()).TrackCode;
  m_rows = HistoryGridTexts(horse, indexes);
  m_summary = ComputeHistorySummary(horse, track, Race().ClassRank);
  for (int i = 0; i < 4; ++i) m_lossFields[i]->setText(Text(m_summary.Loss[i]));
  m_finishField->setText(Text(m_summary.FinishIndex));
  m_levelField->setText(Text(m_summary.Level));
  // The function reads the horse, texts and summary through this when a cell is asked for, but
  // holds indexes and track by value. A switch between times and indexes therefore needs a new
  // FillGrid, not just a repaint.
  m_model->Reset(static_cast<int>(m_rows.size()), [this, indexes, track](int row, int col) {
    const HistoryCellView cell =
        HistoryCell(CurrentHorse(), m_rows, row, col, m_summary, track, indexes);
    return ReviewCellPaint{Text(cell.text), cell.style, cell.checkBox};
  });
}

void HorseHistoryWindow::FiltersChanged() {
  ApplyFilterRule(CurrentHorse(),
                  {m_surface->isChecked(), m_distance->isChecked(), m_class->isChecked()});
  FillGrid();
}

// Only column 1 reacts. Row 0 is the header and rows 1 to Runs.size() are the runs, so row 3
// toggles Runs[2]. The grid is rebuilt only when ToggleTick reports true.
void HorseHistoryWindow::GridPressed(int row, int col) {
  RaceRunner& horse = CurrentHorse();
  if (col != 1 || row < 1 || row > static_cast<int>(horse.Runs.size())) return;
  if (ToggleTick(horse.Runs[static_cast<size_t>(row) - 1])) FillGrid();
}

void HorseHistoryWindow::GridDoubleClicked(int row, int col) {
  if (!OpensDevelopment(m_rows, row, col)) return;
  // Stored before the development is opened, since a new development window reads SelectedRun() in
  // its constructor.
  m_selectedRun = row - 1;
  OpenDevelopment();
}

// The choice is written to the runner record first, so that the card's redraw works from it; the
// grid is refilled last and shows the state after both.
void HorseHistoryWindow::Apply() {
  ApplyChoice(CurrentHorse());
  m_card->DrawSisuuGrid();
  FillGrid();
}

void HorseHistoryWindow::Reset() {
  ResetChoice(CurrentHorse(), Race().ClassRank);
  m_card->DrawSisuuGrid();
  FillGrid();
}

// Reuses an open development window: it is switched to the selected run and its sub-window brought
// to the front. Otherwise one is created, which joins the same MDI area when this window is in one
// and becomes a plain top-level window when it is not.
void HorseHistoryWindow::OpenDevelopment() {
  if (m_development) {
    m_development->ShowRun(m_selectedRun);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_development->parentWidget())) {
      sub->mdiArea()->setActiveSubWindow(sub);
    }
    return;
  }
  auto* development = new RaceDevelopmentWindow(*this, m_context, m_link);
  m_development = development;
  // Connected before the window is shown, because its show event already emits the new count.
  connect(development, &RaceDevelopmentWindow::childWindowsChanged, this,
          &HorseHistoryWindow::childWindowsChanged);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (sub != nullptr && sub->mdiArea() != nullptr) {
    development->ShowIn(sub->mdiArea(), sub);
  } else {
    development->show();
  }
}

void HorseHistoryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can receive several show events while it is open, for example after being hidden; the
  // flag makes it count once.
  if (m_counted) return;
  m_counted = true;
  ++m_context.OpenChildWindows;
  emit childWindowsChanged(m_context.OpenChildWindows);
}

void HorseHistoryWindow::closeEvent(QCloseEvent* event) {
  // The development goes first, while this window can still relay its count. The flag below keeps
  // a second close event, or a close before the first show, from lowering the count wrongly.
  if (m_development) CloseWithFrame(m_development);
  if (m_counted) {
    m_counted = false;
    --m_context.OpenChildWindows;
    emit childWindowsChanged(m_context.OpenChildWindows);
  }
  event->accept();
}

}  // namespace kv
