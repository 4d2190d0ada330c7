#pragma once

#include <QWidget>
#include <array>

#include "card/CardCellStyle.h"

namespace kv {

// The race card's grid: 18 columns by 19 rows, every cell painted from CardCellStyle over the
// texts and state its card owns (the grid holds no data of its own). Column widths are fixed,
// one pixel of grid line right of and below every cell.
class RaceCardGrid : public QWidget {
  Q_OBJECT
 public:
  RaceCardGrid(const CardTexts& texts, const CardState& state, QWidget* parent);

  static constexpr int kRowHeight = 20;
  static constexpr int kLine = 1;
  static int ColumnWidth(int column);
  // The grid's size with its lines; the cell rectangle (without lines) of (row, column).
  static QSize GridSize();
  static QRect CellRect(int row, int column);
  // The whole row with its grid line.
  static QRect RowRect(int row);
  // The cell under a point of the grid, {-1, -1} outside every cell.
  static std::pair<int, int> CellAt(const QPoint& point);

  // The background and text colours as painted (system colours from this widget's palette).
  QColor ColourOf(CellColour colour) const;

 signals:
  void cellDoubleClicked(int row, int column);
  // The mouse moved onto another cell ({-1, -1}: it left the grid).
  void cellEntered(int row, int column);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void PaintCell(QPainter& painter, const ColumnPeaks& peaks, int row, int column) const;

  const CardTexts& m_texts;
  const CardState& m_state;
  std::pair<int, int> m_hover{-1, -1};
};

}  // namespace kv
