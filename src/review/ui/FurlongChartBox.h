#pragma once

#include <QDialog>
#include <array>

#include "base/Records.h"

class QLabel;
class QPushButton;

namespace kv {

// `FurlongChartBox`: the furlong distribution chart of the race card's race — every runner as its
// circled number in its bracket colour, early-pace index across, late-pace index upwards, for
// the newest, best or average figures. Created once and shown modally by the race card. A double
// click on its title bar steps to the next mode. The title bar is the dialog's own (the dialog is
// frameless) so that the double click reaches it on every platform; dragging it moves the dialog.
class FurlongChartBox : public QDialog {
  Q_OBJECT
 public:
  explicit FurlongChartBox(QWidget* parent = nullptr);
  ~FurlongChartBox() override;

  // Copies the race and takes the card's mode (0 newest, 1 best, 2 average), then draws.
  void SetRace(const MeetingRace& race, int mode);
  // SetRace, then shows the dialog modally.
  int ShowModalFor(const MeetingRace& race, int mode);

  int Mode() const { return m_mode; }
  // The title-bar double click: the next mode, drawn at once.
  void TitleDoubleClicked();
  QLabel* RunnerLabel(int index) const { return m_labels[static_cast<size_t>(index)]; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Draw();
  bool InTitle(const QPoint& pos) const;

  MeetingRace m_race;
  int m_mode = 0;
  QWidget* m_panel = nullptr;
  std::array<QLabel*, 18> m_labels{};
  QPoint m_dragOffset;
  bool m_dragging = false;
};

}  // namespace kv
