/*
 * Shows the runners of one race as numbered labels scattered over a silver panel with two axes,
 * inside a frameless modal dialog that paints and handles its own title strip. SetRace stores the
 * race and mode, and Draw turns them into positions, colours and tooltips by way of the review
 * core. A double click on the strip advances the mode and runs Draw again on the same stored race.
 * The labels are created once and reused for each drawing.
 */
#include "review/ui/FurlongChartBox.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "review/FurlongChart.h"
#include "review/ui/ReviewGrid.h"
#include "store/JvRecord.h"

namespace kv {
namespace {

constexpr int kTitleHeight = 22;
const QColor kSilver(192, 192, 192);

// Panel1 with the chart background (Image1): silver, a white axis 15 pixels above the bottom
// and one 15 pixels from the left edge.
class ChartPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kSilver);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(0, height() - 15, width(), height() - 15);
    painter.drawLine(15, 0, 15, height());
  }
};

QLabel* AxisLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(13);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  label->adjustSize();
  label->move(x, y);
  return label;
}

}  // namespace

FurlongChartBox::FurlongChartBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FurlongBox"));
  setWindowTitle(QStringLiteral(" Distribution "));
  setModal(true);
  m_panel = new ChartPanel(this);
  m_panel->setObjectName(QStringLiteral("Panel1"));
  m_panel->setGeometry(0, kTitleHeight, kFurlongPanelWidth, kFurlongPanelHeight);
  // The panel starts below the title strip, so the dialog is higher than the panel by exactly
  // kTitleHeight.
  setFixedSize(kFurlongPanelWidth, kTitleHeight + kFurlongPanelHeight);
  AxisLabel(m_panel, QStringLiteral("上がり3ハロン"), 32, 24)
      ->setObjectName(QStringLiteral("Label1"));
  AxisLabel(m_panel, QStringLiteral("テン3ハロン"), 472, 446)
      ->setObjectName(QStringLiteral("Label2"));

  auto* close = new QPushButton(m_panel);
  close->setObjectName(QStringLiteral("BitBtn1"));
  close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  close->setGeometry(32, 427, 32, 32);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  // The labels are children of the panel, so the positions Draw gives them are panel coordinates.
  // They stay hidden until Draw has placed them.
  for (size_t i = 0; i < m_labels.size(); ++i) {
    auto* label = new QLabel(m_panel);
    label->setObjectName(QStringLiteral("Runner%1").arg(i + 1));
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->hide();
    m_labels[i] = label;
  }
}

FurlongChartBox::~FurlongChartBox() = default;

void FurlongChartBox::SetRace(const MeetingRace& race, int mode) {
  m_race = race;
  m_mode = mode;
  Draw();
}

// Blocks until the dialog ends. The button on the panel ends it through accept, so exec then
// returns QDialog::Accepted.
int FurlongChartBox::ShowModalFor(const MeetingRace& race, int mode) {
  SetRace(race, mode);
  return exec();
}

void FurlongChartBox::TitleDoubleClicked() {
  m_mode = NextFurlongMode(m_mode);
  Draw();
}

void FurlongChartBox::Draw() {
  // Hides every label first: a race with fewer runners than the one before would otherwise leave
  // old numbers standing on the chart.
  for (QLabel* label : m_labels) {
    label->hide();
    label->move(0, 0);
  }
  setWindowTitle(QString::fromStdString(FurlongCaption(m_mode)));
  const std::vector<RaceRunner>& horses = *m_race.Horses;
  const std::vector<FurlongLabel> labels =
      FurlongLabels(horses, m_mode, m_panel->width(), m_panel->height());
  const int track = FieldInt(m_race.TrackCode, 1, 2);
  // One index ties three lists together: labels[i] describes horses[i] and is shown by
  // m_labels[i]. An entry that is not shown still uses up its index, so later runners keep their
  // own label and hint.
  for (size_t i = 0; i < labels.size(); ++i) {
    QLabel* label = m_labels[i];
    label->setText(QString::fromStdString(labels[i].text));
    if (labels[i].colour) {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, ToQColor(*labels[i].colour));
      label->setPalette(palette);
    }
    label->setToolTip(QString::fromStdString(FurlongHint(horses[i], m_mode, track)));
    label->adjustSize();
    label->move(labels[i].x, labels[i].y);
    label->setVisible(labels[i].shown);
  }
  // The title strip is painted from windowTitle(), so a new caption needs a repaint of the dialog
  // itself.
  update();
}

// Only the height is tested: y from 0 to 21 is the strip, 22 is the first row of the panel.
bool FurlongChartBox::InTitle(const QPoint& pos) const {
  return pos.y() >= 0 && pos.y() < kTitleHeight;
}

void FurlongChartBox::mousePressEvent(QMouseEvent* event) {
  m_dragging = event->button() == Qt::LeftButton && InTitle(event->position().toPoint());
  // Keeps the distance from the dialog's corner to the pointer. With the dialog at (100, 50) and a
  // press at (130, 60) the offset is (30, 10); moving the pointer to (200, 100) then puts the
  // corner at (170, 90).
  if (m_dragging) m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
  QDialog::mousePressEvent(event);
}

void FurlongChartBox::mouseMoveEvent(QMouseEvent* event) {
  // m_dragging stays set after the button is released, until the next press decides anew, so the
  // held button is tested as well.
  if (m_dragging && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - m_dragOffset);
  }
  QDialog::mouseMoveEvent(event);
}

void FurlongChartBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (InTitle(event->position().toPoint())) TitleDoubleClicked();
  QDialog::mouseDoubleClickEvent(event);
}

void FurlongChartBox::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  const QRect title(0, 0, width(), kTitleHeight);
  // Asks for the Active colour group by name, so the strip looks the same whether or not the
  // dialog has the focus.
  painter.fillRect(title, palette().color(QPalette::Active, QPalette::Highlight));
  painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
  painter.drawText(title.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
}

}  // namespace kv
