/*
 * Shows how one past race of the history's current horse developed, as a grid of runners beside
 * four track diagrams with a dot for each position point. ShowRun does the loading: it picks the
 * run, reads the race, fills the fields, then hands the same marks to the diagrams and the grid.
 * Picking a runner changes only the marks and repaints both views without reading the race again.
 * The chosen run is written back to the history, so the two windows agree on it. The window closes
 * when its history is destroyed.
 */
#include "review/ui/RaceDevelopmentWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "base/ui/MdiChild.h"
#include "card/CardSources.h"
#include "jvlink/JvLink.h"
#include "review/ui/HorseHistoryWindow.h"
#include "review/ui/ReviewControls.h"
#include "review/ui/ReviewGrid.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

constexpr int kToolPanel = 50;
constexpr int kInfoPanel = 40;
constexpr int kGridPanelWidth = 187;
constexpr int kRowHeight = 20;
constexpr int kGridHeight = kDevelopmentRows * kRowHeight + 2;
constexpr int kClientWidth = 700;
// The header is one of the kDevelopmentRows but not a model row, so the model gets one row less.
constexpr int kRunnerRows = kDevelopmentRows - 1;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Flat caps end a line exactly at its end points. Qt's default square cap would lengthen it by
// half the pen width at each end, 2 pixels for the 4-pixel pen.
QPen Pen(const QColor& colour, int width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void Line(QPainter& painter, const DiagramLine& line) {
  painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

}  // namespace

DevelopmentDiagrams::DevelopmentDiagrams(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TenkaiDiagrams"));
  setFixedSize(2 * kDiagramWidth, 2 * kDiagramHeight);
}

// Keeps copies, so painting does not depend on the caller's data staying alive. It only schedules
// a repaint, which makes it cheap enough to call for every change of a mark.
void DevelopmentDiagrams::Show(const DiagramArea& area, bool leftHanded,
                               const std::array<std::vector<DiagramPoint>, 4>& points,
                               const DevelopmentMarks& marks) {
  m_area = area;
  m_leftHanded = leftHanded;
  m_points = points;
  m_marks = marks;
  update();
}

void DevelopmentDiagrams::paintEvent(QPaintEvent*) {
  if (!m_area.shown) return;
  QPainter painter(this);
  for (int i = 0; i < 4; ++i) PaintImage(painter, i);
}

// Paints one of the four images in its own coordinates, with its top left corner at (0, 0). Later
// steps cover earlier ones: background, curve, strip, rail, finish line and arrow, and the
// runners' dots on top.
void DevelopmentDiagrams::PaintImage(QPainter& painter, int index) {
  const DiagramImage image = DiagramImageAt(index, m_leftHanded);
  const QColor menu = palette().color(QPalette::Window);
  painter.save();
  painter.translate(image.left, image.top);
  // Set after the translation, so the rectangle is local to this image. It cuts off the parts of
  // the 120-pixel-radius circle that would run into the neighbouring images.
  painter.setClipRect(0, 0, kDiagramWidth, kDiagramHeight);
  painter.fillRect(0, 0, kDiagramWidth, kDiagramHeight, ToQColor(m_area.background));
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Pen(Qt::gray, 4));
  painter.setBrush(menu);
  painter.drawEllipse(QPoint(image.centreX, image.centreY), 120, 120);
  // A QRect built from two points includes both corners, hence the minus 1: a strip from 10 to 50
  // fills pixels 10 to 49, 40 wide. Being filled after the ellipse in the same colour, it hides
  // the circle's outline where the two overlap.
  painter.fillRect(QRect(QPoint(image.stripLeft, image.stripTop),
                         QPoint(image.stripRight - 1, image.stripBottom - 1)),
                   menu);
  // Still uses the grey 4-pixel pen of the ellipse, so the rail matches the curve.
  Line(painter, image.rail);
  if (image.finish) {
    painter.setPen(Pen(Qt::yellow, 4));
    Line(painter, image.finishLine);
    painter.setPen(Pen(QColor(0, 0, 128), 2));
    for (const DiagramLine& line : image.arrow) Line(painter, line);
  }
  // The dots are small squares on whole pixels and should have hard edges. Each is 5 by 5 and
  // centred on its point: x = 50 covers 48 to 52.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const DiagramPoint& point : m_points[static_cast<size_t>(index)]) {
    const auto mark = MarkColour(point.umaban, m_marks);
    painter.fillRect(point.x - 2, point.y - 2, 5, 5, mark ? ToQColor(*mark) : QColor(Qt::black));
  }
  painter.restore();
}

RaceDevelopmentWindow::RaceDevelopmentWindow(HorseHistoryWindow& history, ProgramContext& context,
                                             JvLink& link, QWidget* parent)
    : QWidget(parent), m_history(&history), m_context(context), m_link(link) {
  setObjectName(QStringLiteral("frmTenkai"));
  setAttribute(Qt::WA_DeleteOnClose);

  connect(ReviewExitButton(this), &QToolButton::clicked, this, [this] { CloseWithFrame(this); });

  m_timeButton = ReviewButton(this, "SpeedButton3", QStringLiteral("走破タイム"), {80, 14, 60, 22});
  m_distanceButton =
      ReviewButton(this, "SpeedButton4", QStringLiteral("実走距離"), {145, 14, 60, 22});
  m_speedButton = ReviewButton(this, "SpeedButton5", QStringLiteral("m/分"), {210, 14, 60, 22});
  auto* values = new QButtonGroup(this);
  // A button group is exclusive by default, so one of the three values is always chosen once the
  // first is checked.
  for (QPushButton* button : {m_timeButton, m_distanceButton, m_speedButton}) {
    button->setCheckable(true);
    values->addButton(button);
  }
  m_timeButton->setChecked(true);
  m_replay =
      ReviewButton(this, "SpeedButton1", QStringLiteral("レースリプレイ"), {325, 14, 100, 22});
  m_older = ReviewButton(this, "SpeedButtonUp", QStringLiteral("前走"), {535, 11, 65, 30});
  m_newer = ReviewButton(this, "SpeedButtonDown", QStringLiteral("次走"), {615, 11, 65, 30});

  auto* info = new QWidget(this);
  info->setObjectName(QStringLiteral("Panel2"));
  info->setGeometry(0, kToolPanel, kClientWidth, kInfoPanel);
  m_dateField = SunkenField(info, "EditDate", {8, 10, 110, 20});
  m_courseField = SunkenField(info, "EditCourse", {122, 10, 150, 20});
  auto* distanceLabel = new QLabel(QStringLiteral("  実走距離平均"), info);
  distanceLabel->setGeometry(280, 10, 90, 20);
  m_distanceField = SunkenField(info, "EditDistance", {372, 10, 70, 20});
  auto* speedLabel = new QLabel(QStringLiteral(" 速度平均（m/分）"), info);
  speedLabel->setGeometry(450, 10, 110, 20);
  m_speedField = SunkenField(info, "EditSpeed", {562, 10, 70, 20});

  m_model = new ReviewGridModel(kDevelopmentColumns, this);
  m_grid = MakeReviewGrid(this, m_model, {16, 16, 100, 46, 46, 46, 0}, kRowHeight);
  m_grid->setObjectName(QStringLiteral("StringGrid1"));
  m_grid->setGeometry(0, kToolPanel + kInfoPanel, kGridPanelWidth, kGridHeight);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Clicks on the runners and on the column header are caught in eventFilter. Mouse events of a
  // scrolling view arrive at its viewport, so the viewports are watched too.
  m_grid->viewport()->installEventFilter(this);
  m_grid->horizontalHeader()->viewport()->installEventFilter(this);
  m_grid->horizontalHeader()->installEventFilter(this);

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
  // As high as the grid, or higher where the four diagrams (400 pixels) and the area's frame need
  // it: the finish line of the lower diagrams must not sit under a scroll bar.
  const int diagramsHeight = std::max(kGridHeight, 2 * kDiagramHeight + 2 * m_scroll->frameWidth());
  m_scroll->setGeometry(kGridPanelWidth, kToolPanel + kInfoPanel, kClientWidth - kGridPanelWidth,
                        diagramsHeight);
  m_diagrams = new DevelopmentDiagrams(m_scroll);
  m_scroll->setWidget(m_diagrams);
  m_scroll->horizontalScrollBar()->setSingleStep(45);
  m_scroll->verticalScrollBar()->setSingleStep(36);
  // Lies on exactly the same rectangle as the scroll area; ShowRun makes one of the two visible
  // and hides the other.
  m_panelText = new QLabel(this);
  m_panelText->setObjectName(QStringLiteral("PanelDiagram"));
  m_panelText->setGeometry(m_scroll->geometry());
  m_panelText->setAlignment(Qt::AlignCenter);
  setFixedSize(kClientWidth, kToolPanel + kInfoPanel + diagramsHeight);

  connect(m_timeButton, &QPushButton::clicked, this,
          [this] { ChooseValue(DevelopmentValue::Time); });
  connect(m_distanceButton, &QPushButton::clicked, this,
          [this] { ChooseValue(DevelopmentValue::Distance); });
  connect(m_speedButton, &QPushButton::clicked, this,
          [this] { ChooseValue(DevelopmentValue::Speed); });
  connect(m_replay, &QPushButton::clicked, this, &RaceDevelopmentWindow::Replay);
  // A higher index is an older run and index 0 the newest, so the button for the earlier race adds
  // 1.
  connect(m_older, &QPushButton::clicked, this, [this] { ShowRun(m_runIndex + 1); });
  connect(m_newer, &QPushButton::clicked, this, [this] { ShowRun(m_runIndex - 1); });
  // Its history's horse is what every step reads: without the history there is nothing to show.
  connect(&history, &QObject::destroyed, this, [this] { CloseWithFrame(this); });
  // setChecked does not emit clicked, so the columns have to be set up by this explicit call.
  ChooseValue(DevelopmentValue::Time);
  ShowRun(history.SelectedRun());
}

RaceDevelopmentWindow::~RaceDevelopmentWindow() = default;

QMdiSubWindow* RaceDevelopmentWindow::ShowIn(QMdiArea* area, QMdiSubWindow* cameFrom) {
  QMdiSubWindow* sub = AddFixedSizeSubWindow(area, this);
  ReturnOnClose(area, sub, cameFrom);
  sub->move(0, 0);
  sub->show();
  return sub;
}

// Loads the run at index, clamped to the list: with 5 runs, 7 becomes 4 and -1 becomes 0. Without
// a history or without runs it returns early and leaves the window as it was.
void RaceDevelopmentWindow::ShowRun(int index) {
  if (!m_history) return;
  const std::vector<PastRun>& runs = m_history->CurrentHorse().Runs;
  const int count = static_cast<int>(runs.size());
  if (count == 0) return;
  m_runIndex = std::clamp(index, 0, count - 1);
  m_newer->setEnabled(m_runIndex > 0);
  m_older->setEnabled(m_runIndex < count - 1);
  // Replay switches its button off after playing; showing a run makes it available again.
  m_replay->setEnabled(true);
  m_history->SetSelectedRun(m_runIndex);

  const PastRun& run = runs[static_cast<size_t>(m_runIndex)];
  m_cache.BeginBuild();
  CardSources sources(m_context, m_cache);
  m_race = ReadDevelopmentRace(run, sources);
  m_cache.KeepLineSpans();
  // The marks name the horse whose history this is and the winner. The last one starts at 0, so a
  // runner picked in the race shown before does not carry over.
  m_marks = {run.Umaban, m_race.WinnerUmaban, 0};
  m_texts = DevelopmentGridTexts(m_race.Rows);

  setWindowTitle(Text(m_race.Header.Caption));
  m_dateField->setText(Text(m_race.Header.DateText));
  m_courseField->setText(Text(m_race.Header.CourseText));
  m_distanceField->setText(Text(m_race.Averages.DistanceText));
  m_speedField->setText(Text(m_race.Averages.SpeedText));
  m_distanceButton->setEnabled(m_race.Header.JraCourse);
  m_speedButton->setEnabled(m_race.Header.JraCourse);
  // Distance and speed are offered only for a JRA course. If one of them was chosen, the view
  // falls back to the time; on a JRA course the user's choice survives stepping from run to run.
  if (!m_race.Header.JraCourse) {
    m_timeButton->setChecked(true);
    ChooseValue(DevelopmentValue::Time);
  }

  m_area = DiagramAreaOf(m_race.PositionLine);
  // Cleared first, so that a race without diagrams does not keep the points of the previous one.
  m_points = {};
  if (m_area.shown) m_points = DiagramPoints(m_race.PositionLine);
  m_scroll->setVisible(m_area.shown);
  m_panelText->setVisible(!m_area.shown);
  m_panelText->setText(Text(m_area.panelText));
  m_diagrams->Show(m_area, IsLeftHanded(FieldInt(m_race.PositionLine, 9, 2)), m_points, m_marks);

  // The cell function reads the marks from the members each time it is called, so a new pick needs
  // only a repaint and no reset.
  m_model->Reset(kRunnerRows, [this](int row, int col) {
    const DevelopmentCellView cell =
        DevelopmentCell(m_race.Rows, m_texts, row, col, m_marks, m_race.Averages);
    return ReviewCellPaint{Text(cell.text), cell.style, false};
  });
}

// The enum value doubles as the grid column: of columns 3 to 5 only the one with the same number
// stays visible. Reordering either the columns or the enum would show the wrong values.
void RaceDevelopmentWindow::ChooseValue(DevelopmentValue value) {
  m_value = value;
  for (int col = 3; col <= 5; ++col) {
    m_grid->setColumnHidden(col, col != static_cast<int>(value));
  }
  // The horizontal scroll bar is switched off, so the view is put back to the left edge here.
  m_grid->horizontalScrollBar()->setValue(0);
}

// Takes rows counted from 1, with 0 for the header or the empty space below the runners. PickAt is
// also told whether the diagrams are shown, and its result becomes the new pick.
void RaceDevelopmentWindow::PickRow(int row) {
  m_marks.Picked = PickAt(m_race.Rows, row, m_area.shown);
  RepaintMarks();
}

void RaceDevelopmentWindow::RepaintMarks() {
  m_diagrams->Show(m_area, IsLeftHanded(FieldInt(m_race.PositionLine, 9, 2)), m_points, m_marks);
  m_model->Repaint();
}

// Turns a mouse release in column 2 into a pick and passes the event on, so the grid still handles
// it as usual.
bool RaceDevelopmentWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == m_grid->viewport()) {
      const int row = m_grid->rowAt(pos.y());
      // rowAt gives -1 below the last row, which becomes 0; otherwise the row is shifted by one
      // for the header, so view row 4 is passed on as 5.
      if (m_grid->columnAt(pos.x()) == 2) PickRow(row < 0 ? 0 : row + 1);
    } else if (watched == m_grid->horizontalHeader() ||
               watched == m_grid->horizontalHeader()->viewport()) {
      if (m_grid->horizontalHeader()->logicalIndexAt(pos) == 2) PickRow(0);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The first 16 characters of the position line identify the race to JV-Link. Nothing is played
// unless the check reports an existing replay, and in that case the button stays enabled; after
// playing it is off until ShowRun runs again.
void RaceDevelopmentWindow::Replay() {
  const std::string key = m_race.PositionLine.substr(0, 16);
  if (m_link.JVMVCheck(key) != jv::kReplayExists) return;
  m_link.JVMVPlay(key);
  m_replay->setEnabled(false);
}

void RaceDevelopmentWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later show events of the same window must not count it twice.
  if (m_counted) return;
  m_counted = true;
  ++m_context.OpenChildWindows;
  emit childWindowsChanged(m_context.OpenChildWindows);
}

void RaceDevelopmentWindow::closeEvent(QCloseEvent* event) {
  // Lowers the count only if this window raised it, and clears the flag so that a repeated close
  // event changes nothing.
  if (m_counted) {
    m_counted = false;
    --m_context.OpenChildWindows;
    emit childWindowsChanged(m_context.OpenChildWindows);
  }
  event->accept();
}

}  // namespace kv
