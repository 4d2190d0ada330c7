/*
 * Paints tables whose content comes from a callback. ReviewGridModel holds just the sizes and the
 * cell function set by Reset; the delegate asks it through Cell for text, style and check box
 * whenever a cell is painted, so no cell is cached. Row numbers differ by one between the two
 * sides: view row 0 is row 1 of the cell function, whose row 0 feeds the header. MakeReviewGrid
 * joins model, delegate and view.
 */
#include "review/ui/ReviewGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyleOptionButton>

namespace kv {

QColor ToQColor(const PaintColour& colour) { return QColor(colour.r, colour.g, colour.b); }

ReviewGridModel::ReviewGridModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns) {}

void ReviewGridModel::Reset(int rows, ReviewCellFunction cell) {
  // The begin and end calls make attached views drop what they knew of the old rows before asking
  // for the new ones.
  beginResetModel();
  m_rows = rows;
  m_cell = std::move(cell);
  endResetModel();
}

void ReviewGridModel::Repaint() {
  // With no rows the last index would be row -1, which is invalid, so only the header is
  // announced.
  if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
  emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

ReviewCellPaint ReviewGridModel::Cell(int row, int col) const {
  // Until the first Reset the function is empty, and calling an empty std::function would throw.
  return m_cell ? m_cell(row, col) : ReviewCellPaint{};
}

int ReviewGridModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : m_rows;
}

int ReviewGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_columns;
}

QVariant ReviewGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return Cell(index.row() + 1, index.column()).text;
}

QVariant ReviewGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return Cell(0, section).text;
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

namespace {

Qt::Alignment AlignmentOf(ReviewAlign align) {
  switch (align) {
    case ReviewAlign::Left:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case ReviewAlign::Centre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case ReviewAlign::Right:
      break;
  }
  return Qt::AlignRight | Qt::AlignVCenter;
}

// The grids keep their fixed column widths; a text wider than its cell is drawn a little
// smaller (down to 8 pixels) instead of being cut off.
QFont FittingFont(QFont font, const QString& text, int width) {
  // pixelSize() is -1 for a font set in points, which then shrinks by 0.75 point a step instead.
  // The six steps are a second limit: a 16-pixel font stops at 10 even if the text is still too
  // wide.
  for (int step = 0; step < 6; ++step) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    if (font.pixelSize() > 0) {
      if (font.pixelSize() <= 8) break;
      font.setPixelSize(font.pixelSize() - 1);
    } else {
      if (font.pointSizeF() <= 6) break;
      font.setPointSizeF(font.pointSizeF() - 0.75);
    }
  }
  return font;
}

}  // namespace

void ReviewGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const auto* model = qobject_cast<const ReviewGridModel*>(index.model());
  // The cast gives null for an index from another kind of model, such as a proxy, and the cell is
  // then left unpainted.
  if (model == nullptr) return;
  const ReviewCellPaint cell = model->Cell(index.row() + 1, index.column());
  const QRect rect = option.rect;
  const QColor base = option.palette.color(QPalette::Base);
  painter->save();
  painter->fillRect(rect, cell.style.background ? ToQColor(*cell.style.background) : base);
  if (cell.checkBox) {
    QStyleOptionButton box;
    const int side = rect.height() - 4;
    box.rect = QRect(rect.left() + 5, rect.top() + 2, side, side);
    box.state = QStyle::State_Enabled |
                (cell.text == QStringLiteral("-1") ? QStyle::State_On | QStyle::State_Sunken
                                                   : QStyle::State_Off);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
  } else if (!cell.text.isEmpty()) {
    QColor text = option.palette.color(QPalette::ButtonText);
    if (cell.style.text) text = ToQColor(*cell.style.text);
    // Tested last, so that hiding wins over a text colour of the cell's own.
    if (cell.style.textHidden) text = base;
    painter->setPen(text);
    const QRect inside = rect.adjusted(2, 2, -2, -2);
    painter->setFont(FittingFont(option.font, cell.text, inside.width()));
    painter->drawText(inside, AlignmentOf(cell.style.align) | Qt::TextSingleLine, cell.text);
  }
  painter->restore();
}

QTableView* MakeReviewGrid(QWidget* parent, ReviewGridModel* model, const std::vector<int>& widths,
                           int rowHeight) {
  auto* grid = new QTableView(parent);
  grid->setModel(model);
  // Neither setModel nor setItemDelegate takes ownership: the delegate is parented to the grid,
  // while the model stays with its creator.
  grid->setItemDelegate(new ReviewGridDelegate(grid));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFocusPolicy(Qt::NoFocus);
  grid->setWordWrap(false);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setMinimumSectionSize(rowHeight);
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = grid->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  // Without this the style's minimum could widen narrow columns.
  header->setMinimumSectionSize(0);
  header->setFixedHeight(rowHeight);
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  const QColor colour = ToQColor(kHeaderColour);
  header->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; padding: 0px;"
                                       " border: 0px; border-right: 1px solid #a0a0a0;"
                                       " border-bottom: 1px solid #a0a0a0; }")
                            .arg(colour.name()));
  for (size_t c = 0; c < widths.size(); ++c) {
    grid->setColumnWidth(static_cast<int>(c), widths[c]);
    // A width of 0 hides the column but keeps it in the model, so the column numbers passed to the
    // cell function do not shift.
    if (widths[c] == 0) grid->setColumnHidden(static_cast<int>(c), true);
  }
  return grid;
}

void CloseWithFrame(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
    // The sub-window closes the widget it holds in turn, so that widget's closeEvent runs on this
    // path too.
    sub->close();
  } else {
    window->close();
  }
}

}  // namespace kv
