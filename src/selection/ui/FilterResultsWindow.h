#pragma once

#include <QDialog>
#include <array>
#include <filesystem>

#include "base/Records.h"

class QLabel;

namespace kv {

// `FilterResultsWindow`: the filter results of a race — for each category A, B and C the horse
// numbers of the runners that meet one of the user filters of the race's kind, or "該当なし".
// Created once at start and shown without blocking by the race card's "注目"; everything it shows
// is worked out afresh from Data/Filter.txt each time it is shown.
class FilterResultsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit FilterResultsWindow(QWidget* parent = nullptr);

  // Fills the caption, the condition panel and the three result panels for `race`, testing its
  // runners against the filter file `filterFile`, and shows the window.
  void ShowFor(const MeetingRace& race, const std::filesystem::path& filterFile);

 private:
  QLabel* m_condition;
  std::array<QLabel*, 3> m_results{};
};

}  // namespace kv
