/*
 * Lets the user pick a year and one of its meeting days and leaves the choice in the shared
 * program context. A year's lines are listed from the store, put newest first and kept in m_days;
 * grid row n holds the same line as m_days[n], and accepting relies on that match. The delegate
 * gets the raw line from the item and formats it while painting, so no formatted text is stored.
 * The context's day is written only on acceptance, before the dialog closes, so the caller can use
 * it as soon as exec returns.
 */
#include "meetings/ui/MeetingSelectionDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "meetings/MeetingDay.h"
#include "meetings/MeetingSelection.h"
#include "store/EntriesFiles.h"

namespace kv {

namespace {

// Each item carries its meeting-day line under this role; FillGrid writes it and the delegate
// reads it.
constexpr int kLineRole = Qt::UserRole;
constexpr int kRowHeight = 20;

// Measures the sample texts in the given font; the constructor and the delegate both use it, so
// the column width and the painted areas match while their fonts do.
SelectionRowLayout RowLayout(const QFontMetrics& metrics) {
  return SelectionRowLayoutFor(
      metrics.horizontalAdvance(QString::fromUtf8(kWidestSelectionDate)),
      metrics.horizontalAdvance(QString::fromUtf8(kWidestSelectionCourse)));
}

QColor ToQColor(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Paints one selection row: the date area and three course areas, each filled with the row's
// background first; the grid itself draws nothing.
class SelectionRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const std::string line = index.data(kLineRole).toByteArray().toStdString();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor background =
        selected ? ToQColor(kSelectedRowColour) : option.palette.color(QPalette::Base);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect cell = option.rect;
    const SelectionRowLayout layout = RowLayout(option.fontMetrics);
    QRect date(cell.left(), cell.top(), layout.DateWidth, cell.height());
    DrawArea(painter, date, background, SelectionDateText(line), Qt::AlignRight);
    for (int i = 0; i < 3; ++i) {
      QRect area(cell.left() + layout.CourseLeft(i), cell.top(), layout.CourseWidth, cell.height());
      DrawArea(painter, area, background, SelectionCourseText(MeetingDaySlot(line, i)),
               Qt::AlignLeft);
    }
    // The stretched last section can make the cell wider than the row layout; filling the rest
    // keeps the selection colour unbroken to the right edge.
    if (cell.width() > layout.Width()) {
      painter->fillRect(QRect(cell.left() + layout.Width(), cell.top(),
                              cell.width() - layout.Width(), cell.height()),
                        background);
    }
    painter->restore();
  }

 private:
  static void DrawArea(QPainter* painter, const QRect& area, const QColor& background,
                       const std::string& text, Qt::Alignment horizontal) {
    painter->fillRect(area, background);
    painter->drawText(area.adjusted(2, 0, -2, 0),
                      horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromStdString(text));
  }
};

}  // namespace

MeetingSelectionDialog::MeetingSelectionDialog(ProgramContext& context, QWidget* parent)
    : MeetingSelectionDialog(context, CurrentYear(), parent) {}

MeetingSelectionDialog::MeetingSelectionDialog(ProgramContext& context, int currentYear,
                                               QWidget* parent)
    : QDialog(parent), m_context(context) {
  setWindowTitle(QStringLiteral("開催選択"));
  m_years = new QComboBox(this);
  m_years->setObjectName(QStringLiteral("ComboBox1"));
  m_years->setEditable(false);
  m_grid = new QTableWidget(0, 1, this);
  m_grid->setObjectName(QStringLiteral("StringGrid1"));
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  const int gridWidth = RowLayout(m_grid->fontMetrics()).Width();
  m_grid->setColumnWidth(0, gridWidth);
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_grid->setShowGrid(false);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view does not take ownership of a delegate, so the grid is made its parent to have it
  // deleted along.
  m_grid->setItemDelegate(new SelectionRowDelegate(m_grid));
  m_grid->setMinimumSize(gridWidth + 24, 16 * kRowHeight);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("OKBtn"));
  m_ok->setDefault(true);
  m_emptyNote = new QLabel(this);
  m_emptyNote->setObjectName(QStringLiteral("EmptyNote"));
  m_emptyNote->setWordWrap(true);
  // Wrapping at the grid's minimum width keeps a long note from widening the fixed-size dialog.
  m_emptyNote->setMaximumWidth(gridWidth + 24);
  m_cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  m_cancel->setObjectName(QStringLiteral("CancelBtn"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  // The grid shows the whole row layout: a larger dialog would only add empty space.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* top = new QHBoxLayout;
  top->addWidget(m_years);
  top->addStretch();
  layout->addLayout(top);
  layout->addWidget(m_grid);
  layout->addWidget(m_emptyNote);
  layout->addLayout(buttons);

  const MeetingYearChoice choice =
      ChooseMeetingYears(currentYear, [this](int year) { return ListDays(year); });
  // Filled before FillGrid, which reads the current year from the box for the empty note.
  for (int year : choice.Years) m_years->addItem(QString::number(year), year);
  m_years->setCurrentIndex(0);
  FillGrid(choice.BaseDays);

  // Connected after the box is filled: adding the first year already changes the current index,
  // which would otherwise list and fill the days an extra time.
  connect(m_years, &QComboBox::currentIndexChanged, this, &MeetingSelectionDialog::ComboBox1Change);
  connect(m_grid, &QTableWidget::cellDoubleClicked, this,
          &MeetingSelectionDialog::StringGrid1DblClick);
  connect(m_ok, &QPushButton::clicked, this, &MeetingSelectionDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &MeetingSelectionDialog::reject);
}

std::vector<std::string> MeetingSelectionDialog::ListDays(int year) const {
  std::vector<std::string> days;
  EntriesFiles(m_context.DataDir).ListMeetingDays(days, std::to_string(year));
  return days;
}

void MeetingSelectionDialog::FillGrid(std::vector<std::string> newestFirst) {
  m_days = std::move(newestFirst);
  // Deletes the old items; the new ones below pass into the table's ownership with setItem.
  m_grid->clearContents();
  m_grid->setRowCount(static_cast<int>(m_days.size()));
  for (size_t row = 0; row < m_days.size(); ++row) {
    auto* item = new QTableWidgetItem;
    item->setData(kLineRole, QByteArray::fromStdString(m_days[row]));
    m_grid->setItem(static_cast<int>(row), 0, item);
  }
  // Row 0, the newest day, is preselected so that OK works at once.
  if (!m_days.empty()) m_grid->setCurrentCell(0, 0);
  const int shown = m_years->currentIndex();
  m_ok->setEnabled(!m_days.empty());
  m_emptyNote->setVisible(m_days.empty());
  // The years run from newest to oldest, so a later entry in the box means that there is an older
  // year to point to.
  if (m_days.empty() && shown >= 0) {
    m_emptyNote->setText(QString::fromStdString(
        EmptyYearNote(m_years->itemData(shown).toInt(), shown + 1 < m_years->count())));
  }
}

void MeetingSelectionDialog::ComboBox1Change(int index) {
  FillGrid(NewestFirst(ListDays(m_years->itemData(index).toInt())));
}

// Ends like OK: the double click has already made its row the current one.
void MeetingSelectionDialog::StringGrid1DblClick() { accept(); }

void MeetingSelectionDialog::accept() {
  const int row = m_grid->currentRow();
  // currentRow is -1 when no cell is current; the dialog then ends as cancelled and the context's
  // day stays untouched.
  if (row < 0 || row >= static_cast<int>(m_days.size())) {
    reject();
    return;
  }
  MeetingDay& day = m_context.CurrentMeetingDay;
  day.Line = m_days[static_cast<size_t>(row)];
  ParseMeetingDay(day);
  // StepMeetingDay counts from these two later, so they must describe the newest-first list shown
  // here: row 2 of 40 gives ListPos 2 and ListLength 40.
  day.ListLength = static_cast<int>(m_days.size());
  day.ListPos = row;
  QDialog::accept();
}

}  // namespace kv
