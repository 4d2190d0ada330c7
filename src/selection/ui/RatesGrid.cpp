/*
 * Draws a fixed-size table of coloured cells whose look comes from item data. SetCell stores text,
 * alignment, colours and mark under item roles, and the delegate's paint reads the same roles back
 * for each cell. A colour role without a valid value means the palette's colour, a rule that
 * SetCell, paint and Background share. The Qt headers, grid lines, selection and focus are
 * switched off, so paint draws the separating lines itself.
 */
#include "selection/ui/RatesGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kv {
namespace {

constexpr int kRowHeight = 20;
constexpr int kMarkWidth = 15;

class RatesGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Replaces the base painting in full, so whatever is not drawn here does not appear. The order
  // matters: the fill covers the cell, then mark and text share one pen, and the lines go on top
  // last.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant background = index.data(Qt::BackgroundRole);
    painter->fillRect(option.rect, background.isValid() ? background.value<QColor>()
                                                        : option.palette.base().color());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    painter->setPen(foreground.isValid() ? foreground.value<QColor>()
                                         : option.palette.buttonText().color());
    QRect inner = option.rect.adjusted(2, 2, -2, -2);
    const QString mark = index.data(RatesGrid::kMarkRole).toString();
    if (!mark.isEmpty()) {
      QRect box = option.rect;
      box.setWidth(kMarkWidth);
      painter->drawText(box, Qt::AlignCenter, mark);
    }
    const auto alignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter;
    painter->drawText(inner, static_cast<int>(alignment) | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->setPen(option.palette.mid().color());
    // Only the bottom and right edges are drawn; neighbouring cells supply the other two.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
  }
};

}  // namespace

QColor QColorOf(const Rgb& rgb) { return QColor(rgb.R, rgb.G, rgb.B); }

RatesGrid::RatesGrid(int rows, const std::vector<int>& columnWidths, QWidget* parent)
    : QTableWidget(rows, static_cast<int>(columnWidths.size()), parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setShowGrid(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setItemDelegate(new RatesGridDelegate(this));
  int width = 0;
  for (int c = 0; c < columnCount(); ++c) {
    const int w = columnWidths[static_cast<size_t>(c)];
    setColumnWidth(c, w);
    // A width of 0 hides the column and adds nothing to the total.
    if (w == 0) setColumnHidden(c, true);
    width += w;
  }
  for (int r = 0; r < rows; ++r) setRowHeight(r, kRowHeight);
  // With the scroll bars off the widget must show all rows: 19 rows take 19 * 20 = 380 pixels plus
  // the frame on both sides.
  setFixedSize(width + 2 * frameWidth(), rows * kRowHeight + 2 * frameWidth());
}

void RatesGrid::SetCell(int row, int column, const QString& text, Qt::Alignment alignment,
                        const Shade& background, bool whiteText, const QString& mark) {
  auto* cell = item(row, column);
  if (cell == nullptr) {
    cell = new QTableWidgetItem;
    setItem(row, column, cell);
  }
  cell->setText(text);
  cell->setData(Qt::TextAlignmentRole, static_cast<int>(alignment));
  // An invalid variant also clears the colour of an earlier call.
  cell->setData(Qt::BackgroundRole, background ? QVariant(QColorOf(*background)) : QVariant());
  cell->setData(Qt::ForegroundRole, whiteText ? QVariant(QColor(Qt::white)) : QVariant());
  cell->setData(kMarkRole, mark);
}

QString RatesGrid::Text(int row, int column) const {
  const auto* cell = item(row, column);
  return cell != nullptr ? cell->text() : QString();
}

Shade RatesGrid::Background(int row, int column) const {
  const auto* cell = item(row, column);
  if (cell == nullptr) return std::nullopt;
  const QVariant value = cell->data(Qt::BackgroundRole);
  if (!value.isValid()) return std::nullopt;
  const QColor colour = value.value<QColor>();
  return Rgb{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
             static_cast<uint8_t>(colour.blue())};
}

void RatesGrid::ClearRunnerRows() {
  for (int r = 1; r < rowCount(); ++r) {
    // takeItem hands the item over to the caller, hence the delete; for an empty cell it gives
    // null, which delete accepts.
    for (int c = 0; c < columnCount(); ++c) delete takeItem(r, c);
  }
}

}  // namespace kv
