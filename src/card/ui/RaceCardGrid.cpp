/*
 * Draws the race card as a table of fixed cells and turns mouse positions back into cells.
 * Painting and hit testing share the same column arithmetic, so a change to the widths or to kLine
 * moves both together. Text, colours and alignment of a cell come from CardCellStyle, worked out
 * at each paint from the texts, the state and the column peaks. Hovering and double clicks leave
 * the widget as signals carrying row and column.
 */
#include "card/ui/RaceCardGrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kv {
namespace {

constexpr int kInset = 2;
constexpr int kArrowBox = 15;
// Pixel widths by column index. Column 0 has no width and is never painted or hit, but it keeps
// its index, so the visible columns count from 1.
constexpr std::array<int, kCardColumns> kWidths = {0,  19, 95, 65, 65, 65, 25, 19, 40,
                                                   40, 40, 40, 40, 40, 40, 40, 40, 19};

// Each column before this one adds its width and one grid line, the empty column 0 included:
// column 3 starts at 0 + 19 + 95 = 114 plus three lines. Passing kCardColumns gives the full width
// of the grid.
int ColumnLeft(int column) {
  int left = 0;
  for (int c = 0; c < column; ++c) left += kWidths[static_cast<size_t>(c)] + RaceCardGrid::kLine;
  return left;
}

Qt::Alignment AlignmentOf(CellAlign align) {
  switch (align) {
    case CellAlign::Left:
      return Qt::AlignLeft;
    case CellAlign::Center:
      return Qt::AlignHCenter;
    case CellAlign::Right:
      return Qt::AlignRight;
  }
  return Qt::AlignRight;
}

}  // namespace

RaceCardGrid::RaceCardGrid(const CardTexts& texts, const CardState& state, QWidget* parent)
    : QWidget(parent), m_texts(texts), m_state(state) {
  setObjectName(QStringLiteral("SyutubaGrid"));
  // Without tracking, Qt sends move events only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
  // Qt then does not erase the background first, so paintEvent has to cover the whole exposed area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(GridSize());
  // A size smaller than the program font's, as the card always had: four digits and the class-move
  // arrow share the 40-pixel index cells.
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
}

int RaceCardGrid::ColumnWidth(int column) {
  return column >= 0 && column < kCardColumns ? kWidths[static_cast<size_t>(column)] : 0;
}

QSize RaceCardGrid::GridSize() {
  return {ColumnLeft(kCardColumns), kCardRows * (kRowHeight + kLine)};
}

QRect RaceCardGrid::CellRect(int row, int column) {
  return {ColumnLeft(column), row * (kRowHeight + kLine), ColumnWidth(column), kRowHeight};
}

// Takes in the grid line below the row, unlike CellRect, which covers the cell alone.
QRect RaceCardGrid::RowRect(int row) {
  return {0, row * (kRowHeight + kLine), GridSize().width(), kRowHeight + kLine};
}

std::pair<int, int> RaceCardGrid::CellAt(const QPoint& point) {
  // Tested before the division, which truncates toward zero and would put a point just above the
  // grid into row 0.
  if (point.y() < 0 || point.x() < 0) return {-1, -1};
  const int row = point.y() / (kRowHeight + kLine);
  if (row >= kCardRows) return {-1, -1};
  for (int c = 0; c < kCardColumns; ++c) {
    const int left = ColumnLeft(c);
    // The line to the right of a cell belongs to no column and gives -1, -1, whereas the line
    // below a cell still counts as its row.
    if (point.x() >= left && point.x() < left + ColumnWidth(c)) return {row, c};
  }
  return {-1, -1};
}

QColor RaceCardGrid::ColourOf(CellColour colour) const {
  switch (colour.role) {
    case CellColour::Role::Grid:
      return palette().color(QPalette::Base);
    case CellColour::Role::ButtonText:
      return palette().color(QPalette::ButtonText);
    case CellColour::Role::Rgb:
      break;
  }
  // Red is in the high byte: 0xFF8000 becomes 255, 128, 0.
  return QColor((colour.rgb >> 16) & 0xFF, (colour.rgb >> 8) & 0xFF, colour.rgb & 0xFF);
}

void RaceCardGrid::PaintCell(QPainter& painter, const ColumnPeaks& peaks, int row,
                             int column) const {
  const QRect cell = CellRect(row, column);
  if (cell.width() <= 0) return;
  const CellStyle style = CardCellStyle(m_texts, peaks, row, column, m_state);
  painter.fillRect(cell, ColourOf(style.Background));
  painter.setPen(ColourOf(style.Foreground));
  QRect inner = cell.adjusted(kInset, 0, -kInset, 0);
  const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
  // Below the header row these two columns carry an arrow in a 15-pixel box at the left edge. The
  // text is then drawn over the full inner width of 36 pixels, so a text long enough to fill it
  // would run into the arrow.
  if (row > 0 && (column == 9 || column == 10)) {
    const QRect arrow(cell.left(), cell.top(), kArrowBox, cell.height());
    painter.drawText(arrow, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromStdString(style.Arrow));
  }
  painter.drawText(inner, flags | static_cast<int>(AlignmentOf(style.Align)),
                   QString::fromStdString(style.Text));
}

void RaceCardGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The grey left uncovered between the cells forms the grid lines.
  painter.fillRect(event->rect(), QColor(0xC0, 0xC0, 0xC0));
  // Worked out once per paint and shared by the cells, since the peaks depend on the texts of the
  // whole card.
  const ColumnPeaks peaks = PeaksOf(m_texts);
  for (int row = 0; row < kCardRows; ++row) {
    for (int column = 0; column < kCardColumns; ++column) {
      if (event->rect().intersects(CellRect(row, column))) PaintCell(painter, peaks, row, column);
    }
  }
}

void RaceCardGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto [row, column] = CellAt(event->position().toPoint());
  if (row >= 0) emit cellDoubleClicked(row, column);
}

void RaceCardGrid::mouseMoveEvent(QMouseEvent* event) {
  const auto cell = CellAt(event->position().toPoint());
  // Signals once per change of cell, not per pixel moved. Going onto a vertical grid line counts
  // as a change and reports -1, -1.
  if (cell != m_hover) {
    m_hover = cell;
    emit cellEntered(cell.first, cell.second);
  }
  QWidget::mouseMoveEvent(event);
}

void RaceCardGrid::leaveEvent(QEvent* event) {
  // If the pointer left by way of a grid line, -1, -1 has already been sent. The reset lets a
  // return to the same cell signal again.
  if (m_hover.first >= 0) {
    m_hover = {-1, -1};
    emit cellEntered(-1, -1);
  }
  QWidget::leaveEvent(event);
}

}  // namespace kv
