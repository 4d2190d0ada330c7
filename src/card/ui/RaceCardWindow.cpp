/*
 * Drives the window of one race: it lays out the controls, copies the race from the current
 * meeting day, fills a table of texts and lets a child grid paint them. Filling goes in two
 * stages: DrawStringGrid sets headers, panels and runner columns at once, then DrawSisuuGrid runs
 * the slow build, adding the index and finish columns row by row. Buttons change the shared state
 * first and then refill only the columns that depend on it. ShowIn must follow construction,
 * because the race is loaded there; later moves go through MoveTo. The busy flag keeps input and
 * closing away from a running build.
 */
#include "card/ui/RaceCardWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>

#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "base/ui/MdiChild.h"
#include "card/CardBuild.h"
#include "card/CardCellStyle.h"
#include "card/CardClicks.h"
#include "card/CardInfo.h"
#include "card/CardNavigation.h"
#include "card/CardReadCache.h"
#include "card/CardSources.h"
#include "card/OddsLine.h"
#include "card/RaceResults.h"
#include "card/ThisWeek.h"
#include "card/ui/CardWindows.h"
#include "card/ui/PayoutFlashBox.h"
#include "card/ui/RaceCardGrid.h"
#include "platform/KvError.h"
#include "reftimes/RecordTimes.h"
#include "store/JvRecord.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

constexpr int kTopPanelHeight = 50;
// Bounds of HighlightOffset, enforced in SetHighlightOffset.
constexpr int kMinOffset = 0;
constexpr int kMaxOffset = 10;
constexpr int kFrameMargin = 1;
constexpr int kOddsHintMs = 1000;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Takes the colour as 0xRRGGBB: 0xFF8000 becomes red 255, green 128, blue 0. Bits above the lower
// 24 are ignored.
QColor ToQColor(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The palette colour alone would not show, because a label leaves its background unpainted until
// autoFillBackground is on.
void SetBackground(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
  label->setAutoFillBackground(true);
}

// The helpers here and AddButton take top before left, while setGeometry wants left first. A panel
// given as 5, 195, 120, 18 therefore sits at x 195, y 5.
QLabel* AddPanel(QWidget* parent, const char* name, int top, int left, int width, int height) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(left, top, width, height);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  return label;
}

QToolButton* AddArrow(QWidget* parent, const char* name, Qt::ArrowType arrow, int top, int left,
                      int width, int height) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setArrowType(arrow);
  button->setGeometry(left, top, width, height);
  return button;
}

// The order must match the modes array in BuildControls (New, Max, Ave), as the texts are paired
// with the buttons by index.
const char* const kModeHints[] = {
    "騎手の馬券対象率は今週分を表示します",
    "騎手の馬券対象率は前週開催分を表示します",
    "騎手の馬券対象率は通算成績を表示します",
};

// Shows a status text in the main window's second panel while the pointer rests on a button,
// and restores the previous text when it leaves.
class HoverStatus : public QObject {
 public:
  HoverStatus(MainFrame& main, QString text, QObject* parent)
      : QObject(parent), m_main(main), m_text(std::move(text)) {}
  // The text to restore is read at the moment of entry, so a status set by the rest of the program
  // before that is kept. The event is only observed and goes on to the button.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter) {
      m_before = m_main.StatusText2();
      m_main.SetStatusText2(m_text);
    } else if (event->type() == QEvent::Leave) {
      m_main.SetStatusText2(m_before);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  MainFrame& m_main;
  QString m_text;
  QString m_before;
};

}  // namespace

RaceCardWindow::RaceCardWindow(MainFrame& main, CardWindows& owner, CardReadCache& cache,
                               int courseSlot, int raceIndex)
    : QWidget(nullptr),
      m_main(main),
      m_owner(owner),
      m_cache(cache),
      m_courseSlot(courseSlot),
      m_raceIndex(raceIndex) {
  // The controls come before the application-wide filter and the state values, so eventFilter
  // never runs on a card without its grid.
  setObjectName(QStringLiteral("frmSyutuba"));
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  qApp->installEventFilter(this);
  // Must equal the spin box's starting value in BuildControls: that value is set before
  // valueChanged is connected, so it does not reach the state by itself.
  m_state.KijunLevel = 4;
  m_state.HighlightOffset = 0;
  const std::filesystem::path filters = StoreRoot(m_main.Context().DataDir) / "Filter.txt";
  // With an error code passed in, exists does not throw. A path that cannot be checked counts as
  // absent and leaves the button disabled.
  std::error_code ignored;
  m_filter->setEnabled(std::filesystem::exists(filters, ignored));
  m_dayRaces = DayRaces(m_main.Context().CurrentMeetingDay);
  m_position = DayRacePosition(m_dayRaces, m_courseSlot, m_raceIndex);
}

RaceCardWindow::~RaceCardWindow() { qApp->removeEventFilter(this); }

// The caption doubles as the object name, so changing a caption also changes the name by which the
// button can be found. Without focus, a click leaves the keyboard focus where it was.
QPushButton* RaceCardWindow::AddButton(const QString& caption, int top, int left, int width,
                                       int height) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(caption);
  button->setGeometry(left, top, width, height);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

void RaceCardWindow::BuildControls() {
  m_close = new QToolButton(this);
  m_close->setObjectName(QStringLiteral("CloseBtn"));
  m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  m_close->setIconSize(QSize(24, 24));
  m_close->setToolTip(QStringLiteral("閉じる"));
  m_close->setGeometry(9, 9, 32, 32);
  m_prevCourse = AddArrow(this, "PrevCourse", Qt::LeftArrow, 10, 50, 25, 30);
  m_nextCourse = AddArrow(this, "NextCourse", Qt::RightArrow, 10, 155, 25, 30);
  m_prevRace = AddButton(QStringLiteral("前のレース"), 3, 75, 80, 22);
  m_nextRace = AddButton(QStringLiteral("次のレース"), 25, 75, 80, 22);
  m_trainer = AddButton(QStringLiteral("調教師"), 27, 230, 43, 22);
  m_odds = AddButton(QStringLiteral("オッズ"), 27, 273, 43, 22);
  m_ten = AddButton(QStringLiteral("T"), 27, 362, 18, 22);
  m_agari = AddButton(QStringLiteral("A"), 27, 380, 18, 22);
  m_new = AddButton(QStringLiteral("New"), 27, 403, 41, 22);
  m_max = AddButton(QStringLiteral("Max"), 27, 444, 41, 22);
  m_ave = AddButton(QStringLiteral("Ave"), 27, 485, 41, 22);
  m_filter = AddButton(QStringLiteral("注目"), 27, 654, 32, 22);
  m_prediction = AddButton(QStringLiteral("予想"), 27, 687, 32, 22);
  m_flash = AddButton(QStringLiteral("速報"), 27, 720, 32, 22);

  auto* kijunCaption = new QLabel(QStringLiteral("基準"), this);
  kijunCaption->setObjectName(QStringLiteral("KijunCaption"));
  kijunCaption->setGeometry(568, 27, 30, 22);
  kijunCaption->setAlignment(Qt::AlignCenter);
  // Placed by setGeometry directly, so here the left coordinate comes first, unlike in the Add
  // helpers.
  m_kijun = new QSpinBox(this);
  m_kijun->setObjectName(QStringLiteral("基準"));
  m_kijun->setRange(1, 5);
  m_kijun->setValue(4);
  m_kijun->setGeometry(598, 27, 52, 22);
  m_kijun->setFocusPolicy(Qt::NoFocus);

  m_surface = AddPanel(this, "SurfacePanel", 5, 195, 120, 18);
  m_conditions = AddPanel(this, "ConditionPanel", 5, 325, 325, 18);
  m_startTime = AddPanel(this, "StartTimePanel", 5, 660, 88, 18);
  m_going = AddPanel(this, "GoingPanel", 27, 195, 22, 21);
  m_going->hide();

  // A QButtonGroup is exclusive by default, so checking one button releases the others of its set.
  // Each set needs its own group, or choosing a pace would release the mode.
  auto exclusive = [this](std::initializer_list<QPushButton*> buttons) {
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : buttons) {
      button->setCheckable(true);
      group->addButton(button);
    }
  };
  exclusive({m_trainer, m_odds});
  exclusive({m_ten, m_agari});
  exclusive({m_new, m_max, m_ave});
  // Checking a button in code emits no clicked signal and runs no slot, so these choices have to
  // agree with the starting values in m_state.
  m_trainer->setChecked(true);
  m_ten->setChecked(true);
  m_new->setChecked(true);

  m_grid = new RaceCardGrid(m_texts, m_state, this);
  m_grid->move(kFrameMargin, kTopPanelHeight);
  const QSize grid = RaceCardGrid::GridSize();
  // 752 is the right edge of the last top button, left 720 plus width 32, so the top row stays
  // visible even if the grid is narrower.
  setFixedSize(std::max(grid.width() + 2 * kFrameMargin, 752),
               kTopPanelHeight + grid.height() + kFrameMargin);

  QPushButton* modes[] = {m_new, m_max, m_ave};
  for (int i = 0; i < 3; ++i) {
    // Each filter is a child of its button and is deleted with it.
    modes[i]->installEventFilter(new HoverStatus(m_main, Utf8(kModeHints[i]), modes[i]));
  }

  connect(m_close, &QToolButton::clicked, this, [this] { Frame()->close(); });
  connect(m_prevRace, &QPushButton::clicked, this, [this] { StepRace(-1); });
  connect(m_nextRace, &QPushButton::clicked, this, [this] { StepRace(1); });
  connect(m_prevCourse, &QToolButton::clicked, this, [this] { StepCourse(-1); });
  connect(m_nextCourse, &QToolButton::clicked, this, [this] { StepCourse(1); });
  connect(m_new, &QPushButton::clicked, this, [this] { SetMode(CardMode::New); });
  connect(m_max, &QPushButton::clicked, this, [this] { SetMode(CardMode::Max); });
  connect(m_ave, &QPushButton::clicked, this, [this] { SetMode(CardMode::Ave); });
  connect(m_ten, &QPushButton::clicked, this, [this] { SetPace(PaceKind::Ten); });
  connect(m_agari, &QPushButton::clicked, this, [this] { SetPace(PaceKind::Agari); });
  connect(m_trainer, &QPushButton::clicked, this, [this] { ShowTrainers(); });
  connect(m_odds, &QPushButton::clicked, this, [this] { ShowOdds(); });
  connect(m_odds, &QPushButton::pressed, this, [this] {
    QFont font = m_odds->font();
    font.setBold(true);
    m_odds->setFont(font);
  });
  connect(m_odds, &QPushButton::released, this, [this] {
    QFont font = m_odds->font();
    font.setBold(false);
    m_odds->setFont(font);
  });
  connect(m_flash, &QPushButton::clicked, this, [this] { RunFlash(); });
  connect(m_grid, &RaceCardGrid::cellEntered, this, &RaceCardWindow::ShowOddsHint);
  // The level affects only how cells are painted, so a repaint is enough and no text is refilled.
  connect(m_kijun, &QSpinBox::valueChanged, this, [this](int value) {
    m_state.KijunLevel = value;
    m_grid->update();
  });
  connect(m_filter, &QPushButton::clicked, this,
          [this] { emit m_owner.FilterResultsRequested(this); });
  connect(m_prediction, &QPushButton::clicked, this,
          [this] { emit m_owner.PredictionRequested(this); });
  connect(m_grid, &RaceCardGrid::cellDoubleClicked, this, &RaceCardWindow::GridDoubleClicked);
}

// Inside the MDI area the parent is the sub-window, and that is what has to be closed. A card that
// has not been put into one stands for itself.
QWidget* RaceCardWindow::Frame() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  return sub != nullptr ? static_cast<QWidget*>(sub) : const_cast<RaceCardWindow*>(this);
}

QMdiSubWindow* RaceCardWindow::ShowIn() {
  QMdiArea* area = m_main.MdiArea();
  QMdiSubWindow* sub = AddFixedSizeSubWindow(area, this);
  // The signal reports every activation in the area, including null when none is active, so it is
  // compared with this card's own sub-window. With the card as context object the connection ends
  // when the card is destroyed.
  connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
    if (active == sub) ShowActivationStatus();
  });
  // Remembers that this card was added to the open-window count, so closeEvent takes off exactly
  // what was added here.
  m_counted = true;
  ++m_main.Context().OpenChildWindows;
  sub->adjustSize();
  sub->move(0, 0);
  sub->show();
  // The slot is 1-based and the vector 0-based, hence the minus one; at() throws if the slot or
  // race does not exist. The status text is written after this copy because it is made from
  // m_race.
  m_race = m_main.Context()
               .CurrentMeetingDay.Courses.at(static_cast<size_t>(m_courseSlot - 1))
               .Races.at(static_cast<size_t>(m_raceIndex));
  ShowActivationStatus();
  DrawStringGrid();
  return sub;
}

// The index is the 0-based runner, one less than its grid row. An index outside the runners makes
// at() throw.
RaceRunner& RaceCardWindow::Runner(int index) {
  return m_race.Horses->at(static_cast<size_t>(index));
}

// Returns the display form of the stored text, not the raw cell. Positions outside the grid give
// an empty string instead of an error.
QString RaceCardWindow::ColumnText(int row, int col) const {
  if (row < 0 || row >= kCardRows || col < 0 || col >= kCardColumns) return {};
  return Utf8(DisplayText(m_texts[static_cast<size_t>(row)][static_cast<size_t>(col)]));
}

QStringList RaceCardWindow::RateColumnTexts(int column) const {
  QStringList texts;
  for (int row = 0; row < kCardRows; ++row) texts << ColumnText(row, column);
  if (column == 3) texts[0] = QStringLiteral("騎乗数");
  return texts;
}

// Measured from the client corner, not the sub-window's frame: with that corner at (100, 200) the
// result is (425, 176).
QPoint RaceCardWindow::RateWindowPosition() const {
  const QPoint client = mapToGlobal(QPoint(0, 0));
  return {client.x() + 325, client.y() - 24};
}

QPoint RaceCardWindow::PredictionSheetPosition() const {
  const QPoint client = mapToGlobal(QPoint(0, 0));
  return {client.x() - 10, client.y() - 30};
}

void RaceCardWindow::ClearCells() {
  for (auto& row : m_texts) {
    for (auto& cell : row) cell.clear();
  }
}

// Must run before the column headers are written, since it may change OddsShown and sets the track
// code and date that later steps read.
void RaceCardWindow::DrawInfo() {
  const CardInfo info = CardInfoOf(m_race);
  if (!info.OddsEnabled) {
    // setChecked does not trigger ShowTrainers, so the state is switched by hand to keep button
    // and column in step.
    m_trainer->setChecked(true);
    m_state.OddsShown = false;
  }
  m_odds->setEnabled(info.OddsEnabled);
  setWindowTitle(Utf8(info.Caption));
  m_surface->setText(Utf8(info.Surface));
  SetBackground(m_surface, ToQColor(info.SurfaceRgb));
  m_conditions->setText(Utf8(info.Conditions));
  m_startTime->setText(Utf8(info.StartTime));
  m_state.RaceTrackCode = FieldInt(m_race.TrackCode, 1, 2);
  m_state.RaceDate = RaceDate(m_race);
}

void RaceCardWindow::UpdateNavigation() {
  const CardNavigationState nav = NavigationOf(m_main.Context().CurrentMeetingDay, m_dayRaces,
                                               m_position, m_courseSlot, m_raceIndex);
  m_prevRace->setEnabled(nav.PrevRace);
  m_nextRace->setEnabled(nav.NextRace);
  m_prevCourse->setEnabled(nav.PrevCourse);
  m_nextCourse->setEnabled(nav.NextCourse);
}

void RaceCardWindow::DrawStringGrid() {
  // Cleared before anything is filled, so that repaints during filling do not treat the figures as
  // complete.
  m_state.IndexesReady = false;
  DrawInfo();
  // The list is keyed by course code, distance and track code joined in this order without
  // separators.
  const FurlongStandard standard = StandardTimes(
      m_main.Context().FurlongStdList, m_race.CourseCode + m_race.Distance + m_race.TrackCode);
  m_state.StdTen = standard.early;
  m_state.StdLast = standard.late;
  for (int c = 0; c < kCardColumns; ++c)
    m_texts[0][static_cast<size_t>(c)] = CardHeaderText(c, m_state);

  m_cache.BeginBuild();
  {
    // The block ends this sources object before DrawSisuuGrid starts a new build on the same cache
    // and creates its own.
    CardSources sources(m_main.Context(), m_cache);
    std::array<int32_t, 18> finishes{};
    const std::string head = SetdataRace(m_race.RaceLine);
    const int finishers = GetTyakuArray(head, finishes, sources);
    // The going is looked up only when at least one finish is known; otherwise 0 is passed. The
    // same count disables the flash button once results exist.
    const GoingPanel going = GoingPanelOf(finishers > 0 ? GetBabaJoutai(head, sources) : 0);
    m_flash->setEnabled(finishers == 0);
    m_going->setVisible(going.Visible);
    m_going->setText(Utf8(going.Text));
    switch (going.Role) {
      case GoingPanel::Colour::Light3D:
        SetBackground(m_going, palette().color(QPalette::Light));
        break;
      case GoingPanel::Colour::InactiveCaptionGradient:
        // QPalette has no role for this caption colour, so a fixed value is used.
        SetBackground(m_going, QColor(215, 228, 242));
        break;
      case GoingPanel::Colour::Rgb:
        SetBackground(m_going, ToQColor(going.Rgb));
        break;
    }
  }
  UpdateNavigation();

  m_numbersFixed = true;
  const auto& horses = *m_race.Horses;
  // Row 0 holds the headers, so runner i goes to row i + 1. With 19 rows the last runner shown is
  // index 17, in row 18; further ones are skipped.
  for (size_t i = 0; i < horses.size() && i + 1 < kCardRows; ++i) {
    FillRunnerColumns(m_texts, static_cast<int>(i) + 1, horses[i], m_state);
    // One runner that has a record but no horse number is enough to mark the numbers as not fixed.
    // Slots without a record do not count.
    if (!horses[i].RawLine.empty() && horses[i].Umaban == 0) m_numbersFixed = false;
  }
  // OddsShown survives a move to another race, so the new race's odds have to be fetched here.
  if (m_state.OddsShown) FetchOdds();
  m_grid->update();
  DrawSisuuGrid();
}

// Builds the runners' figures and fills their columns as each one is finished. Requests arriving
// meanwhile only set a flag, so however many come in, they lead to one further build.
void RaceCardWindow::DrawSisuuGrid() {
  // Asked again while the build lets the message loop run (another window changed run flags):
  // the figures are built once more when this build is done.
  if (m_busy) {
    m_buildAgain = true;
    return;
  }
  m_busy = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_prediction->setEnabled(m_state.RaceTrackCode <= 50);
  m_state.IndexesReady = false;
  QString failure;
  try {
    m_cache.BeginBuild();
    CardSources sources(m_main.Context(), m_cache);
    // The callback runs as each runner is done. It uses repaint, which draws immediately, because
    // an update would wait for the event loop and the rows would not appear one by one.
    BuildRaceCard(m_race, sources, m_main.StatusProgress(), [this](size_t i) {
      if (i + 1 >= kCardRows) return;
      const int row = static_cast<int>(i) + 1;
      const RaceRunner& horse = (*m_race.Horses)[i];
      FillIndexColumns(m_texts, row, horse, m_state);
      FillFinishColumn(m_texts, row, horse);
      // Until the build is complete no cell depends on other rows: the runner's row is enough.
      m_grid->repaint(RaceCardGrid::RowRect(row));
    });
    m_owner.KeepLineSpansSoon();
  } catch (const KvError& error) {
    // Only kept here and shown further down: while m_busy is set, eventFilter swallows keys and
    // clicks, so a message box could not be answered.
    failure = QString::fromUtf8(error.what());
  }
  m_main.StatusProgressBar()->hide();
  m_state.IndexesReady = true;
  m_busy = false;
  QApplication::restoreOverrideCursor();
  m_grid->update();
  if (!failure.isEmpty()) {
    // After a failure the pending repeat is dropped, so the same error is not raised again
    // straight away.
    m_buildAgain = false;
    m_main.CautionBox()->ShowMessage(failure);
  } else if (m_buildAgain) {
    m_buildAgain = false;
    // Safe to call itself here only because m_busy has been cleared; otherwise the call would
    // merely set the flag again.
    DrawSisuuGrid();
  }
}

// Shared by mode and pace changes. Each caller first updates the state and its own header, column
// 3 for the mode and column 8 for the pace, because the cells are cut according to that state.
void RaceCardWindow::RedrawModeCells() {
  const auto& horses = *m_race.Horses;
  for (size_t i = 0; i < horses.size() && i + 1 < kCardRows; ++i) {
    FillModeColumns(m_texts, static_cast<int>(i) + 1, horses[i], m_state);
  }
  m_grid->update();
}

void RaceCardWindow::SetMode(CardMode mode) {
  m_state.Mode = mode;
  m_texts[0][3] = CardHeaderText(3, m_state);
  RedrawModeCells();
}

void RaceCardWindow::SetPace(PaceKind pace) {
  m_state.Pace = pace;
  m_texts[0][8] = CardHeaderText(8, m_state);
  RedrawModeCells();
}

void RaceCardWindow::ShowTrainers() {
  m_state.OddsShown = false;
  m_texts[0][5] = CardHeaderText(5, m_state);
  const auto& horses = *m_race.Horses;
  for (size_t i = 0; i < horses.size() && i + 1 < kCardRows; ++i) {
    // Slots without a record get an empty text, which also removes odds left in the column.
    m_texts[i + 1][5] = horses[i].RawLine.empty() ? std::string() : horses[i].Trainer;
  }
  m_main.OddsPanel()->hide();
  m_grid->update();
}

void RaceCardWindow::ShowOdds() {
  m_state.OddsShown = true;
  m_texts[0][5] = CardHeaderText(5, m_state);
  FetchOdds();
}

// A failed fetch is reported but does not end the method: the odds line is still read from the
// data folder and whatever it yields fills the column.
void RaceCardWindow::FetchOdds() {
  m_main.OddsPanel()->show();
  const std::filesystem::path& dataDir = m_main.Context().DataDir;
  try {
    RealTimeOdds(m_main.Link(), dataDir, m_race, m_flashState, m_main.StatusProgress());
  } catch (const KvError& error) {
    m_main.CautionBox()->ShowMessage(QString::fromUtf8(error.what()));
  }
  const std::string line = RaceOddsLine(dataDir, m_race);
  m_oddsStatus = OddsStatusText(line);
  m_main.SetOddsStatusText(Utf8(m_oddsStatus));
  FillOddsColumn(m_texts, line, m_race.Horses->size());
  m_grid->update();
}

void RaceCardWindow::ShowOddsHint(int row, int column) {
  // Leaving the grid arrives as (-1, -1) and so also ends here, hiding the hint.
  if (!m_state.OddsShown || column != 5 || row < 1) {
    QToolTip::hideText();
    return;
  }
  const std::string hint =
      OddsHintText(m_oddsStatus, m_texts[static_cast<size_t>(row)][static_cast<size_t>(column)]);
  if (hint.empty()) return;
  const QRect cell = RaceCardGrid::CellRect(row, column);
  // The cell rectangle makes Qt hide the tip as soon as the pointer leaves that cell, even before
  // the time is up.
  QToolTip::showText(m_grid->mapToGlobal(cell.bottomLeft()), Utf8(hint), m_grid, cell, kOddsHintMs);
}

void RaceCardWindow::RunFlash() {
  try {
    m_owner.PayoutFlash()->RunFlash(m_main.Link(), m_main.Context().DataDir, m_race, m_flashState,
                                    m_main.StatusProgress());
  } catch (const KvError& error) {
    m_main.CautionBox()->ShowMessage(QString::fromUtf8(error.what()));
  }
}

// Refreshes the tally before a rate window for the current week opens. When the store supplies it,
// the race count is set to -1 and nothing is fetched; otherwise the real-time data is read.
void RaceCardWindow::RebuildThisWeekTally() {
  ProgramContext& context = m_main.Context();
  m_flashState.TallyDate = m_state.RaceDate;
  if (BuildThisWeekTally(context, m_state.RaceDate) == ThisWeekSource::Store) {
    m_flashState.TallyRaces = -1;
    return;
  }
  RealTimeKisyu(m_main.Link(), context, m_state.RaceDate, m_flashState, m_main.StatusProgress());
}

void RaceCardWindow::SetHighlightOffset(int offset) {
  // Clamping comes before the comparison, so at 10 a further step up becomes 11, is cut back to 10
  // and ends without repaint or signal.
  offset = std::clamp(offset, kMinOffset, kMaxOffset);
  if (offset == m_state.HighlightOffset) return;
  m_state.HighlightOffset = offset;
  m_grid->update();
  emit HighlightOffsetChanged(offset);
}

bool RaceCardWindow::HighlightBlocked() const {
  if (m_owner.HighlightBlocked()) return true;
  // The QPointer turns null when a rate window is deleted, so closed windows left in the list do
  // not block anything.
  return std::any_of(m_rateWindows.begin(), m_rateWindows.end(),
                     [](const QPointer<QWidget>& w) { return !w.isNull() && w->isVisible(); });
}

// Installed on the application, this sees events for all its objects before they do; returning
// true stops delivery. Qt calls the filter installed last first, so with several visible cards the
// newest one gets the keys and wheel before the others.
bool RaceCardWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (m_busy) {
    // Input is dropped during a build because the build lets the message loop run, and a click
    // could otherwise move the card to another race while its runners are being filled.
    if (type == QEvent::KeyPress) return true;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      const auto button = static_cast<QMouseEvent*>(event)->button();
      if (button == Qt::LeftButton || button == Qt::RightButton) return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (!isVisible() || HighlightBlocked()) return QWidget::eventFilter(watched, event);
  if (type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      SetHighlightOffset(m_state.HighlightOffset + (key == Qt::Key_Up ? 1 : -1));
      return true;
    }
  } else if (type == QEvent::Wheel) {
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // The wheel works opposite to the keys: at offset 3 the up key gives 4, turning the wheel up
    // gives 2. Only the sign of the delta counts, so each event moves one step.
    if (delta != 0) SetHighlightOffset(m_state.HighlightOffset + (delta > 0 ? -1 : 1));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void RaceCardWindow::CloseRateWindows() {
  for (auto& window : m_rateWindows) {
    if (!window.isNull()) window->close();
  }
  m_rateWindows.clear();
}

void RaceCardWindow::AddRateWindow(QWidget* window) { m_rateWindows.emplace_back(window); }

// Changes nothing if the target race does not exist. Otherwise listeners are told and rate windows
// closed while m_race is still the old race, and only then are the position and race replaced.
void RaceCardWindow::MoveTo(int courseSlot, int raceIndex) {
  const MeetingDay& day = m_main.Context().CurrentMeetingDay;
  if (!HasRace(day, courseSlot, raceIndex)) return;
  emit m_owner.CardMoved(this);
  CloseRateWindows();
  SetHighlightOffset(0);
  m_courseSlot = courseSlot;
  m_raceIndex = raceIndex;
  m_dayRaces = DayRaces(day);
  m_position = DayRacePosition(m_dayRaces, m_courseSlot, m_raceIndex);
  m_race = day.Courses[static_cast<size_t>(courseSlot - 1)].Races[static_cast<size_t>(raceIndex)];
  ShowActivationStatus();
  // A race with fewer runners would otherwise keep the last rows of the previous one.
  ClearCells();
  DrawStringGrid();
}

// Steps through the day's race list, which can lead to another course, and stops at both ends of
// the list.
void RaceCardWindow::StepRace(int delta) {
  const int position = m_position + delta;
  if (position < 0 || position >= static_cast<int>(m_dayRaces.size())) return;
  const RacePlace place = PlaceAt(m_dayRaces, position);
  MoveTo(place.CourseSlot, place.RaceIndex);
}

// Keeps the race index. If the neighbouring course has no race at that index, MoveTo leaves the
// card as it is.
void RaceCardWindow::StepCourse(int delta) { MoveTo(m_courseSlot + delta, m_raceIndex); }

void RaceCardWindow::ShowActivationStatus() { m_main.SetStatusText2(Utf8(CardStatusText(m_race))); }

void RaceCardWindow::GridDoubleClicked(int row, int column) {
  if (m_busy) return;
  const ProgramContext& context = m_main.Context();
  CardClickContext click;
  click.NumbersFixed = m_numbersFixed;
  click.HasParameters = !context.ParamList.Empty();
  click.HasPrevWeek = !context.PrevWeekDays.Empty();
  click.ClassCode = m_race.ClassCode;
  click.TrackCode = m_state.RaceTrackCode;
  // The row test comes first, so a row of -1 never indexes the texts. Column 2 holds the name.
  click.RowHasName = row >= 1 && !m_texts[static_cast<size_t>(row)][2].empty();
  const CardClick result = CardDoubleClick(row, column, click);
  switch (result.Action) {
    case CardClickAction::None:
      return;
    case CardClickAction::Caution:
      m_main.CautionBox()->ShowMessage(Utf8(result.Message));
      return;
    case CardClickAction::RateWindow:
      // Only the jockey column in New mode uses the current week's tally, so other rate windows
      // open without rebuilding it.
      if (column == 3 && m_state.Mode == CardMode::New) RebuildThisWeekTally();
      // Stored before the signal, so that whoever opens the window can already read RateColumn.
      m_rateColumn = column;
      emit m_owner.RateWindowRequested(this, column);
      return;
    case CardClickAction::HorseHistory:
      // Row 5 is runner 4, as row 0 holds the headers.
      m_selectedRunner = row - 1;
      emit m_owner.HorseHistoryRequested(this, m_selectedRunner);
      return;
    case CardClickAction::FurlongChart:
      emit m_owner.FurlongChartRequested(this);
      return;
  }
}

void RaceCardWindow::closeEvent(QCloseEvent* event) {
  // Closing would delete the card while the build further up the call stack still uses its
  // members.
  if (m_busy) {
    event->ignore();
    return;
  }
  CloseRateWindows();
  m_main.OddsPanel()->hide();
  m_main.SetStatusText2(QString());
  // Guards against a second close event and against cards never shown through ShowIn, either of
  // which would take the count too low. The read button and its menu action come back only when
  // the count reaches 0.
  if (m_counted) {
    m_counted = false;
    --m_main.Context().OpenChildWindows;
    const bool last = m_main.Context().OpenChildWindows == 0;
    m_main.ToolButton(QStringLiteral("ButtonRead"))->setEnabled(last);
    m_main.Action(QStringLiteral("S1"))->setEnabled(last);
  }
  // Deletion after the close comes later, so the filter is removed now to stop the closed card
  // from handling input. The destructor's repeated removal has no effect.
  qApp->removeEventFilter(this);
  m_owner.CardClosed(this);
  event->accept();
}

}  // namespace kv
