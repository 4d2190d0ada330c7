#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "review/ReviewStyle.h"

namespace kv {

// The grids of the review windows: every cell's text, colours, alignment and check box come from
// a cell function of the core, called with the grid's own row numbers (0 = the header row, drawn
// as the view's horizontal header; 1... the data rows). The widgets only paint.

struct ReviewCellPaint {
  QString text;
  ReviewCellStyle style;
  bool checkBox = false;
};
using ReviewCellFunction = std::function<ReviewCellPaint(int row, int col)>;

QColor ToQColor(const PaintColour& colour);

class ReviewGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ReviewGridModel(int columns, QObject* parent);
  // Shows `rows` data rows drawn by `cell`.
  void Reset(int rows, ReviewCellFunction cell);
  // Repaints every cell (the cell function decides anew).
  void Repaint();
  ReviewCellPaint Cell(int row, int col) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  int m_columns;
  int m_rows = 0;
  ReviewCellFunction m_cell;
};

// Paints a cell of a ReviewGridModel: the background, the text 2 pixels inside the cell on one
// line, vertically centred, and the check box (the row height less 4 pixels, 5 from the left and
// 2 from the top; pushed in when ticked).
class ReviewGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

// A QTableView set up as a review grid: no selection, no editing, fixed row height and column
// widths, the header row in the header colour.
QTableView* MakeReviewGrid(QWidget* parent, ReviewGridModel* model, const std::vector<int>& widths,
                           int rowHeight);

// Closes `window` together with the MDI sub-window that holds it, if any.
void CloseWithFrame(QWidget* window);

}  // namespace kv
