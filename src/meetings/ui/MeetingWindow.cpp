/*
 * Shows the current meeting day of the shared program context as a fixed-size race grid and lets
 * the user step to neighbouring days or open a race. The first show event registers the window as
 * open and loads the day; a successful step changes the context's day and goes through the same
 * load, which re-lays the window, fills the grid and rebuilds the previous block's tally. Cells
 * carry only packed race texts, which the delegate decodes while painting and the double click
 * checks before signalling a race. Closing takes the window out of the open count again.
 */
#include "meetings/ui/MeetingWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "base/ui/MdiChild.h"
#include "meetings/MeetingSelection.h"
#include "meetings/MeetingWindow.h"
#include "meetings/PrevWeek.h"
#include "meetings/RaceGrid.h"
#include "store/EntriesFiles.h"

namespace kv {

namespace {

constexpr int kCellRole = Qt::UserRole;

QColor ToQColor(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void DrawCellText(QPainter* painter, const QRect& area, const QString& text,
                  Qt::Alignment horizontal) {
  painter->drawText(area.adjusted(kCellInset, 0, -kCellInset, 0),
                    horizontal | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Paints the race grid: the race-number column on light blue, each course cell as surface mark
// with distance (right-aligned in its left 45 pixels) and race text (from 55 pixels on).
class RaceGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    painter->setFont(option.font);
    const QRect cell = option.rect;
    if (index.column() == 0) {
      painter->fillRect(cell, ToQColor(kHeadingColour));
      painter->setPen(option.palette.color(QPalette::Text));
      DrawCellText(painter, cell, QString::number(index.row() + 1), Qt::AlignRight);
    } else {
      painter->fillRect(cell, option.palette.color(QPalette::Base));
      const RaceCellPaint paint =
          PaintOfRaceCell(index.data(kCellRole).toByteArray().toStdString());
      if (!paint.Blank) {
        painter->setPen(ToQColor(paint.MarkColour));
        DrawCellText(painter, QRect(cell.left(), cell.top(), kCellMarkWidth, cell.height()),
                     QString::fromStdString(paint.Mark), Qt::AlignRight);
        painter->setPen(option.palette.color(QPalette::Text));
        // DrawCellText insets by 2 pixels, so the area starts at 55 - 2 = 53 and the text at 55.
        DrawCellText(painter, cell.adjusted(kCellTextLeft - kCellInset, 0, 0, 0),
                     QString::fromStdString(paint.Text), Qt::AlignLeft);
      }
    }
    painter->restore();
  }
};

}  // namespace

MeetingWindow::MeetingWindow(ProgramContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
  setObjectName(QStringLiteral("frmKaisai"));
  // The widget deletes itself once closed, so it must be created with new and not touched
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  using L = MeetingLayout;

  m_exit = new QToolButton(this);
  m_exit->setObjectName(QStringLiteral("ExitBtn"));
  m_exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  m_exit->setToolTip(QStringLiteral("閉じる"));
  m_exit->setGeometry(L::ExitLeft, L::ExitTop, L::ExitSize, L::ExitSize);
  m_prev = new QPushButton(QStringLiteral("前へ"), this);
  m_prev->setObjectName(QStringLiteral("PrevBtn"));
  m_prev->move(L::PrevLeft, L::StepTop);
  m_prev->resize(L::StepWidth, m_prev->sizeHint().height());
  m_next = new QPushButton(QStringLiteral("次へ"), this);
  m_next->setObjectName(QStringLiteral("NextBtn"));
  m_next->move(L::NextLeft, L::StepTop);
  m_next->resize(L::StepWidth, m_next->sizeHint().height());
  m_batch = new QPushButton(QStringLiteral("一括"), this);
  m_batch->setObjectName(QStringLiteral("BatchBtn"));
  m_batch->move(L::BatchLeft, L::BatchTop);
  // Narrow enough to stay inside a one-course window (its client is 237 pixels wide).
  m_batch->resize(std::max(40, m_batch->fontMetrics().horizontalAdvance(m_batch->text()) + 14),
                  m_batch->sizeHint().height());

  for (int i = 0; i < 3; ++i) {
    QLabel* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("Heading%1").arg(i + 1));
    heading->setAlignment(Qt::AlignCenter);
    // A label does not fill its background by itself; without this the heading colour would not
    // show.
    heading->setAutoFillBackground(true);
    QPalette palette = heading->palette();
    palette.setColor(QPalette::Window, ToQColor(kHeadingColour));
    heading->setPalette(palette);
    // The left edges are 28, 238 and 448, each 3 pixels inside its course column (25, 235, 445).
    heading->setGeometry(L::HeadingLeft(i), L::HeadingTop, L::HeadingWidth, L::HeadingHeight);
    heading->hide();
    m_headings[i] = heading;
  }

  m_grid = new QTableWidget(L::RowCount, 1, this);
  m_grid->setObjectName(QStringLiteral("RaceGrid"));
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  // The style's minimum section size could exceed the 20-pixel rows and the 25-pixel number
  // column, so it is lowered before sizes are set.
  m_grid->verticalHeader()->setMinimumSectionSize(1);
  m_grid->verticalHeader()->setDefaultSectionSize(L::RowHeight);
  m_grid->horizontalHeader()->setMinimumSectionSize(1);
  m_grid->setFrameShape(QFrame::NoFrame);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::NoSelection);
  m_grid->setFocusPolicy(Qt::NoFocus);
  m_grid->setItemDelegate(new RaceGridDelegate(m_grid));

  connect(m_exit, &QToolButton::clicked, this, &MeetingWindow::ExitClick);
  connect(m_prev, &QPushButton::clicked, this, &MeetingWindow::PrevClick);
  connect(m_next, &QPushButton::clicked, this, &MeetingWindow::NextClick);
  connect(m_batch, &QPushButton::clicked, this, &MeetingWindow::batchRequested);
  connect(m_grid, &QTableWidget::cellDoubleClicked, this, &MeetingWindow::GridDblClick);
  SetCsvTicked(false);
  // Gives the window a size until a day is loaded: only the number column, 27 by 317 pixels.
  LayOut(0);
}

MeetingWindow::~MeetingWindow() = default;

QMdiSubWindow* MeetingWindow::ShowIn(QMdiArea* area) {
  QMdiSubWindow* sub = AddFixedSizeSubWindow(area, this);
  sub->move(0, 0);
  sub->show();
  return sub;
}

// Only the text colour tells the state: unticked borrows the window's disabled colour while the
// button stays clickable.
void MeetingWindow::SetCsvTicked(bool ticked) {
  m_csvTicked = ticked;
  QPalette palette = m_batch->palette();
  const QColor text = ticked ? this->palette().color(QPalette::Active, QPalette::WindowText)
                             : this->palette().color(QPalette::Disabled, QPalette::WindowText);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::ButtonText, text);
  }
  m_batch->setPalette(palette);
}

// The outer widget to move, resize or close: the sub-window when the parent is one, otherwise the
// window itself.
QWidget* MeetingWindow::Frame() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  return sub != nullptr ? static_cast<QWidget*>(sub) : this;
}

void MeetingWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events repeat, for example after hiding; only the first may count the window and load the
  // day.
  if (m_shown) return;
  m_shown = true;
  m_counted = true;
  // Raised before the signals, so a slot reading the context sees the same number the signal
  // carries.
  ++m_context.OpenChildWindows;
  emit meetingWindowOpened();
  emit childWindowsChanged(m_context.OpenChildWindows);
  Frame()->move(0, 0);
  ShowCurrentDay();
}

void MeetingWindow::closeEvent(QCloseEvent* event) {
  // A second close event, or one before the first show, must not lower the count.
  if (m_counted) {
    m_counted = false;
    --m_context.OpenChildWindows;
    emit meetingWindowClosed();
    emit childWindowsChanged(m_context.OpenChildWindows);
  }
  event->accept();
}

void MeetingWindow::ShowCurrentDay() {
  // Reading the store must not throw through the event loop: an unreadable file shows as a
  // status text, like a missing one.
  try {
    const MeetingLoadResult result = LoadMeetingDay(m_context.DataDir, m_context.CurrentMeetingDay);
    m_statusText = QString::fromStdString(MissingFilesText(result));
    ShowMeetingDay();
  } catch (const std::exception& error) {
    m_statusText = QString::fromStdString(error.what());
  }
  emit statusTextChanged(m_statusText);
}

// Sizes the grid and the window for courseCount columns after the number column. Two courses give
// a grid of 25 + 420 = 445 by 240 pixels and a window of 447 by 317.
void MeetingWindow::LayOut(int courseCount) {
  using L = MeetingLayout;
  m_grid->setColumnCount(courseCount + 1);
  m_grid->setColumnWidth(0, L::NumberColumnWidth);
  for (int c = 1; c <= courseCount; ++c) m_grid->setColumnWidth(c, L::CourseColumnWidth);
  for (int r = 0; r < L::RowCount; ++r) m_grid->setRowHeight(r, L::RowHeight);
  const int width = L::NumberColumnWidth + courseCount * L::CourseColumnWidth;
  const int height = L::RowCount * L::RowHeight;
  m_grid->setGeometry(L::GridLeft, L::GridTop, width, height);
  setFixedSize(L::GridLeft + width + L::ClientMargin, L::GridTop + height + L::ClientMargin);
  // The sub-window has to follow the new fixed size, since the course count can change from day to
  // day.
  if (QWidget* frame = Frame(); frame != this) frame->adjustSize();
}

void MeetingWindow::ShowMeetingDay() {
  const MeetingDay& day = m_context.CurrentMeetingDay;
  // The window has three headings, so no more than three courses are laid out.
  const int courseCount = static_cast<int>(std::min<size_t>(day.Courses.size(), 3));
  LayOut(courseCount);
  UpdateNavigation();
  setWindowTitle(QString::fromStdString(MeetingCaption(day)));
  for (int i = 0; i < 3; ++i) {
    const bool used = i < courseCount;
    m_headings[i]->setVisible(used);
    m_headings[i]->setText(
        used ? QString::fromStdString(CourseHeadingText(day.Courses[static_cast<size_t>(i)]))
             : QString());
  }
  m_grid->clearContents();
  for (int c = 0; c < courseCount; ++c) {
    const auto cells = CourseColumnCells(day.Courses[static_cast<size_t>(c)]);
    for (int r = 0; r < MeetingLayout::RowCount; ++r) {
      auto* item = new QTableWidgetItem;
      item->setData(kCellRole, QByteArray::fromStdString(cells[static_cast<size_t>(r)]));
      m_grid->setItem(r, c + 1, item);
    }
  }
  // Comes last, so that the grid is already filled if reading the calendar or results throws.
  RebuildPrevWeek(m_context, day.Date);
}

void MeetingWindow::UpdateNavigation() {
  const MeetingDay& day = m_context.CurrentMeetingDay;
  const DayNavigation nav = NavigationFor(day.ListPos, day.ListLength);
  m_prev->setEnabled(nav.PrevEnabled);
  m_next->setEnabled(nav.NextEnabled);
}

// Lists the year's days anew from the store on each click and moves within them; the year is that
// of the current day, so stepping stays inside it.
void MeetingWindow::StepDay(bool older) {
  MeetingDay& day = m_context.CurrentMeetingDay;
  std::vector<std::string> days;
  EntriesFiles(m_context.DataDir).ListMeetingDays(days, std::to_string(day.Year));
  if (StepMeetingDay(day, older ? DayStep::Older : DayStep::Newer, NewestFirst(std::move(days)))) {
    ShowCurrentDay();
  }
  // ShowMeetingDay updates the buttons too, but is skipped when the load throws after the day has
  // moved.
  UpdateNavigation();
}

void MeetingWindow::PrevClick() { StepDay(true); }

void MeetingWindow::NextClick() { StepDay(false); }

void MeetingWindow::ExitClick() { Frame()->close(); }

void MeetingWindow::GridDblClick(int row, int column) {
  const MeetingDay& day = m_context.CurrentMeetingDay;
  // Column 0 holds the race numbers, so courses start at column 1.
  if (column < 1 || column > static_cast<int>(day.Courses.size()) || row < 0 ||
      row >= MeetingLayout::RowCount) {
    return;
  }
  QTableWidgetItem* item = m_grid->item(row, column);
  const std::string text = item ? item->data(kCellRole).toByteArray().toStdString() : std::string();
  // A missing item reads as empty text and is ignored like an unread race.
  if (text.empty() || text == kEmptyRaceCell) return;
  // Stored before the signal, so they are already up to date when a slot runs.
  m_lastColumn = column;
  m_lastRow = row;
  m_lastCellText = text;
  // The course is counted from 0 and the race from 1: row 10, column 2 emits (1, 11).
  emit raceActivated(column - 1, row + 1);
}

}  // namespace kv
