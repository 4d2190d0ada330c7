#pragma once

#include <QTableWidget>
#include <optional>

#include "selection/SelectionColours.h"

namespace kv {

// The owner-drawn grid of the rate window and the prediction sheet: row 0 holds the headers, the
// rows below the runners; no scroll bars, no Qt headers. Every cell is painted by the grid's
// delegate: its text 2 pixels inside, on one line, vertically centred, on the cell's colour
// (none: the grid colour); a mark ("↑", "↓") is drawn centred in the left 15 pixels.
class RatesGrid : public QTableWidget {
  Q_OBJECT
 public:
  // The item role of a cell's class-move mark.
  static constexpr int kMarkRole = Qt::UserRole + 1;

  RatesGrid(int rows, const std::vector<int>& columnWidths, QWidget* parent = nullptr);

  // Sets a cell: text, alignment, background (nullopt: grid colour), white text, mark.
  void SetCell(int row, int column, const QString& text, Qt::Alignment alignment,
               const Shade& background = std::nullopt, bool whiteText = false,
               const QString& mark = {});
  QString Text(int row, int column) const;
  Shade Background(int row, int column) const;
  // Empties rows 1 and below.
  void ClearRunnerRows();
};

QColor QColorOf(const Rgb& rgb);

}  // namespace kv
