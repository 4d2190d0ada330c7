/*
 * Lays out a fixed-size results window in the constructor and refills it for each race. ShowFor
 * sets the title and condition text, reads the filter file again, and turns each list of matches
 * into the text of one label. The labels in m_results are built in the order A, B, C, and the
 * lists are matched to them by index. No state of a race is kept beyond the texts of the widgets.
 */
#include "selection/ui/FilterResultsWindow.h"

#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "selection/FilterFile.h"
#include "selection/FilterResultTexts.h"
#include "selection/MatchFilters.h"

namespace kv {
namespace {

constexpr int kEmptyFontSize = 10;
constexpr int kFoundFontSize = 11;

// font() gives a font object of its own, so the new size reaches the label through setFont.
void SetPointSize(QLabel* label, int size) {
  QFont font = label->font();
  font.setPointSize(size);
  label->setFont(font);
}

}  // namespace

FilterResultsWindow::FilterResultsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TYosouDlg"));
  setFixedSize(540, 340);

  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("ButtonClose"));
  close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  close->setIconSize(QSize(24, 24));
  close->setGeometry(30, 10, 32, 32);
  connect(close, &QToolButton::clicked, this, &QDialog::close);

  m_condition = new QLabel(this);
  m_condition->setObjectName(QStringLiteral("PanelCondition"));
  m_condition->setGeometry(194, 13, 330, 26);
  m_condition->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_condition->setAutoFillBackground(true);
  m_condition->setBackgroundRole(QPalette::Base);

  // Sibling widgets stack in the order they are created, so this frame lies beneath the
  // separators, letters and results made after it.
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("FrameResults"));
  frame->setGeometry(14, 53, 511, 272);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);

  const char* letters[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    // Each category sits 80 pixels below the one before: results start at y 94, 174 and 254, and
    // the last ends at 294, above the frame's lower edge at 325.
    const int top = 80 * i;
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Separator") + QLatin1String(letters[i]));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(65, 79 + top, 435, 2);

    auto* letter = new QLabel(QLatin1String(letters[i]), this);
    letter->setObjectName(QStringLiteral("Category") + QLatin1String(letters[i]));
    QFont big = letter->font();
    big.setPixelSize(16);
    big.setBold(true);
    letter->setFont(big);
    QPalette grey = letter->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    letter->setPalette(grey);
    letter->setGeometry(32, 69 + top, 20, 20);

    auto* result = new QLabel(this);
    result->setObjectName(QStringLiteral("Result") + QLatin1String(letters[i]));
    result->setGeometry(34, 94 + top, 464, 40);
    result->setAlignment(Qt::AlignCenter);
    result->setWordWrap(true);
    m_results[static_cast<size_t>(i)] = result;
  }
}

void FilterResultsWindow::ShowFor(const MeetingRace& race,
                                  const std::filesystem::path& filterFile) {
  setWindowTitle(QString::fromStdString(FilterResultCaption(race)));
  m_condition->setText(QString::fromStdString(FilterConditionPanelText(race)));
  const auto lists = FilterResultLists(race, ReadFilterLines(filterFile));
  for (size_t i = 0; i < lists.size(); ++i) {
    // The size is set on every run because the labels are reused: a label left at 10 points by an
    // empty list must return to 11 when the next race has matches.
    SetPointSize(m_results[i], lists[i].empty() ? kEmptyFontSize : kFoundFontSize);
    m_results[i]->setText(QString::fromStdString(FilterResultLabel(lists[i])));
  }
  show();
  // On a window that is already visible show() changes nothing, so raise() is what brings it to
  // the front.
  raise();
}

}  // namespace kv
