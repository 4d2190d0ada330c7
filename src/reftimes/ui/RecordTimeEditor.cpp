/*
 * Shows the record times and the early and late 3-furlong standards in one grid, and lets the user
 * change the standards. Clicking a cell opens the input field, a complete value moves the focus to
 * the save button, and pressing that puts the value into the list in memory. Both standards lists
 * are members, so edits survive a switch of table and reach the disk together in accept(); Cancel
 * drops them. The grid widget only displays: the state is in m_grid, and FillGrid copies it into
 * the cells after each change.
 */
#include "reftimes/ui/RecordTimeEditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/ui/MainFrame.h"
#include "platform/KvError.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

const QColor kEditingColour(0, 191, 255);
const QColor kValueColour(166, 202, 240);
constexpr int kVisibleRows = 24;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Paints every cell from TimeTableCellStyle: its colour, and its text 2 pixels inside the cell on
// one line, vertically centred.
class TimeTableCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Position and stored string are the only inputs, so anything that marks a cell as being
    // edited has to be in the string FillGrid put there.
    const TimeTableCellLook look =
        TimeTableCellStyle(index.column(), index.row(), index.data().toString().toStdString());
    const QPalette& palette = option.palette;
    QColor background = palette.color(QPalette::Base);
    if (look.colour == TimeTableColour::Fixed) background = palette.color(QPalette::Button);
    if (look.colour == TimeTableColour::Editing) background = kEditingColour;
    if (look.colour == TimeTableColour::Value) background = kValueColour;
    painter->fillRect(option.rect, background);
    // The background is already painted at this point, so empty cells get their colour too.
    if (look.text.empty()) return;
    Qt::Alignment align = Qt::AlignVCenter;
    align |= look.align == TimeTableAlign::Left     ? Qt::AlignLeft
             : look.align == TimeTableAlign::Centre ? Qt::AlignHCenter
                                                    : Qt::AlignRight;
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), align, Text(look.text));
  }
};

QToolButton* TableButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setCheckable(true);
  button->setAutoRaise(false);
  button->setMinimumWidth(64);
  return button;
}

// Column 0 is 72 pixels unless a label such as "芝1200外(右)" needs more in the font in use; its
// text sits 2 pixels inside the cell on both sides.
int LabelColumnWidth(const std::vector<std::string>& labels, const QFontMetrics& metrics) {
  constexpr int kLabelColumnWidth = 72;
  int widest = 0;
  for (const std::string& label : labels) {
    // Measures the text as the delegate will draw it, not the raw label; column 0, row 1 stands
    // for any label cell, since row 0 is the heading.
    widest =
        std::max(widest, metrics.horizontalAdvance(Text(TimeTableCellStyle(0, 1, label).text)));
  }
  // Two pixels of inset on each side and two to spare: a widest label of 80 gives 86, one of 60
  // gives 66 and so the minimum of 72.
  return std::max(kLabelColumnWidth, widest + 2 * 2 + 2);
}

QString Caption(TimeTable table) {
  switch (table) {
    case TimeTable::Record:
      return QStringLiteral("レコードタイム一覧");
    case TimeTable::Early:
      return QStringLiteral("基準 テン ３Ｆタイム一覧");
    // Leaves the switch for the final return, so the function returns a caption on every path.
    case TimeTable::Late:
      break;
  }
  return QStringLiteral("基準上がり３Ｆタイム一覧");
}

}  // namespace

RecordTimeEditor::RecordTimeEditor(ProgramContext& context, QWidget* parent)
    : QDialog(parent), m_context(context) {
  setObjectName(QStringLiteral("TKijun"));
  // The order matters from here on: the row labels come from the records, BuildControls sizes the
  // grid by the labels, and ShowTable fills the widgets it made.
  RecordTimes recTime(m_context);
  recTime.LoadRecordTimes(m_records, RecordTimeFile(m_context));
  NameValueList standards;
  recTime.LoadFurlongStd(standards, FurlongStdFile(m_context));
  m_standards = SplitTimeTableStandards(standards);
  m_labels = TimeTableRowLabels(m_records);
  BuildControls();
  // Checking a button in code does not emit clicked(), hence the explicit ShowTable call after it.
  m_record->setChecked(true);
  ShowTable(TimeTable::Record);
  connect(qApp, &QApplication::focusChanged, this, &RecordTimeEditor::FocusChanged);
}

RecordTimeEditor::~RecordTimeEditor() {
  // Hiding the dialog while it is destroyed moves the focus; the members are gone by then.
  disconnect(qApp, &QApplication::focusChanged, this, &RecordTimeEditor::FocusChanged);
}

void RecordTimeEditor::BuildControls() {
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  m_record = TableButton(this, "SBRecord", QStringLiteral("レコード"));
  m_early = TableButton(this, "SBTen", QStringLiteral("テン"));
  m_late = TableButton(this, "SBAgari", QStringLiteral("アガリ"));
  m_tables = new QButtonGroup(this);
  m_tables->setExclusive(true);
  const std::pair<QToolButton*, TimeTable> buttons[] = {
      {m_record, TimeTable::Record}, {m_early, TimeTable::Early}, {m_late, TimeTable::Late}};
  for (const auto& [button, table] : buttons) {
    m_tables->addButton(button);
    top->addWidget(button);
    // Captured by value, because the loop's variables are gone by the time of a click.
    const TimeTable chosen = table;
    connect(button, &QToolButton::clicked, this, [this, chosen] { ShowTable(chosen); });
  }
  top->addStretch(1);
  column->addLayout(top);

  // Row 0 holds the course codes and column 0 the labels, so there is one row more than labels and
  // ten course columns beside the first.
  m_view = new QTableWidget(static_cast<int>(m_labels.size()) + 1, 11, this);
  m_view->setObjectName(QStringLiteral("StringGrid1"));
  m_view->horizontalHeader()->hide();
  m_view->verticalHeader()->hide();
  m_view->verticalHeader()->setMinimumSectionSize(18);
  m_view->verticalHeader()->setDefaultSectionSize(18);
  m_view->horizontalHeader()->setMinimumSectionSize(35);
  const int labelWidth = LabelColumnWidth(m_labels, m_view->fontMetrics());
  m_view->setColumnWidth(0, labelWidth);
  for (int c = 1; c <= 10; ++c) m_view->setColumnWidth(c, 35);
  // The cells themselves can be neither edited nor selected; input goes through m_field.
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setSelectionMode(QAbstractItemView::NoSelection);
  m_view->setItemDelegate(new TimeTableCellDelegate(m_view));
  // Wide enough for all columns, the frame and the vertical scroll bar, so that no column has to
  // be scrolled sideways.
  m_view->setFixedWidth(labelWidth + 10 * 35 + 2 * m_view->frameWidth() +
                        m_view->verticalScrollBar()->sizeHint().width());
  // Room for at most 24 rows, 18 * 24 = 432 pixels plus the frame; a shorter table asks for less.
  m_view->setMinimumHeight(18 * std::min(m_view->rowCount(), kVisibleRows) +
                           2 * m_view->frameWidth());
  connect(m_view, &QTableWidget::cellClicked, this, &RecordTimeEditor::StringGrid1SelectCell);
  column->addWidget(m_view, 1);

  auto* bottom = new QHBoxLayout;
  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("Edit1"));
  m_field->setMaxLength(3);
  m_field->setFixedWidth(60);
  m_field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_field));
  m_field->setContextMenuPolicy(Qt::NoContextMenu);  // no paste
  m_field->setAcceptDrops(false);
  // The filter sees each key before the field does and judges it with TimeTableEditAccepts, in
  // addition to the validator.
  m_field->installEventFilter(this);
  connect(m_field, &QLineEdit::textChanged, this, &RecordTimeEditor::Edit1Change);
  m_save = new QPushButton(QStringLiteral("更新"), this);
  m_save->setObjectName(QStringLiteral("SaveButton"));
  // Typing the third digit moves the focus here, so Enter commits the value.
  m_save->setAutoDefault(true);
  connect(m_save, &QPushButton::clicked, this, &RecordTimeEditor::SaveButtonClick);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("OKButton"));
  // Off for OK and Cancel, so that Enter does not close the dialog while a value is being entered.
  m_ok->setAutoDefault(false);
  connect(m_ok, &QPushButton::clicked, this, &RecordTimeEditor::accept);
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("Button1"));
  m_cancel->setAutoDefault(false);
  connect(m_cancel, &QPushButton::clicked, this, &RecordTimeEditor::reject);
  bottom->addWidget(m_field);
  bottom->addWidget(m_save);
  bottom->addStretch(1);
  bottom->addWidget(m_ok);
  bottom->addWidget(m_cancel);
  column->addLayout(bottom);
  // Comes last because it needs m_field and m_save; the dialog starts with no edit open.
  EndEdit();
}

// Gives the early list for the record table as well, so it must not be written through while that
// is shown. StringGrid1SelectCell opens no edit there, and ShowTable ends one that is open.
NameValueList& RecordTimeEditor::ShownStandards() {
  return m_table == TimeTable::Late ? m_standards.late : m_standards.early;
}

void RecordTimeEditor::ShowTable(TimeTable table) {
  // Set first, because ShownStandards() below picks its list by m_table.
  m_table = table;
  setWindowTitle(Caption(table));
  // An edit begun in another table ends with the switch: its cell is not on this grid.
  EndEdit();
  m_grid = FillTimeTableGrid(m_labels, table == TimeTable::Record ? m_records : ShownStandards());
  FillGrid();
}

void RecordTimeEditor::FillGrid() {
  auto put = [this](int row, int column, const std::string& text) {
    QTableWidgetItem* item = m_view->item(row, column);
    // Items are created on the first fill and reused afterwards; a new table only replaces their
    // text.
    if (item == nullptr) {
      item = new QTableWidgetItem;
      m_view->setItem(row, column, item);
    }
    item->setText(Text(text));
  };
  for (int c = 1; c <= 10; ++c) put(0, c, TimeTableCourseCode(c));
  for (int r = 1; r < m_grid.Rows(); ++r) {
    // Labels count from 0 but grid rows from 1, below the heading.
    put(r, 0, m_grid.labels[r - 1]);
    for (int c = 1; c <= 10; ++c) put(r, c, m_grid.Cell(c, r));
  }
}

void RecordTimeEditor::EndEdit() {
  m_edit = {};
  // Without the block, clear() would call Edit1Change in the middle of the reset.
  m_field->blockSignals(true);
  m_field->clear();
  m_field->blockSignals(false);
  // Only the input side is reset here; m_grid still shows the edit until the caller fills it again
  // from its list.
  m_field->setEnabled(false);
  QPalette palette = m_field->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Disabled, QPalette::Window));
  m_field->setPalette(palette);
  m_save->setEnabled(false);
}

void RecordTimeEditor::StringGrid1SelectCell(int row, int column) {
  if (m_table == TimeTable::Record) return;
  // The signal delivers row before column, while the grid functions take column first. A cell that
  // cannot be chosen leaves everything as it was, including an edit already open.
  if (!ChooseTimeTableCell(m_grid, m_edit, column, row)) return;
  FillGrid();
  m_field->clear();
  m_field->setEnabled(true);
  QPalette palette = m_field->palette();
  palette.setColor(QPalette::Base, kValueColour);
  m_field->setPalette(palette);
  m_field->setFocus();
}

bool RecordTimeEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_field && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab go through to keep keyboard navigation; the test below would swallow them.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    // Reduces the key to one ASCII character. Keys without such a text, arrow keys for instance,
    // become '\0' and are refused; the 0x80 limit keeps a wider character, such as a full-width
    // digit, from being cut down to an unrelated one.
    const char typed = key->key() == Qt::Key_Backspace ? '\b'
                       : key->text().size() == 1 && key->text()[0].unicode() < 0x80
                           ? static_cast<char>(key->text()[0].unicode())
                           : '\0';
    if (typed == '\0' ||
        !TimeTableEditAccepts(static_cast<size_t>(m_field->text().size()), typed) ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
      return true;  // swallowed: the field takes nothing else
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RecordTimeEditor::Edit1Change() {
  if (!TimeTableSaveEnabled(m_field->text().toStdString())) return;
  // Enabled before setFocus(), since a disabled button cannot take the focus.
  m_save->setEnabled(true);
  m_save->setFocus();
}

void RecordTimeEditor::SaveButtonClick() {
  // Must come before EndEdit, which clears both m_edit and the field's text. The change is in
  // memory only; accept() writes it.
  ShownStandards() = ApplyTimeTableUpdate(m_grid, m_edit, m_field->text().toStdString());
  EndEdit();
  m_grid = FillTimeTableGrid(m_labels, ShownStandards());
  FillGrid();
}

void RecordTimeEditor::FocusChanged(QWidget*, QWidget* now) {
  // OK is out of reach while the focus is in the field or on the save button, so an unfinished
  // value cannot be passed over. When EndEdit disables both, the focus moves on and OK becomes
  // available again.
  m_ok->setEnabled(now != m_field && now != m_save);
}

void RecordTimeEditor::accept() {
  // Both standards lists go into one set of entries, whichever table is on screen.
  const NameValueList entries =
      TimeTableFurlongEntries(m_records, m_standards.early, m_standards.late);
  try {
    // `writer` lives until the end of the try block and so spans the save; a KvError from either
    // one ends in the message below.
    const StoreWriter writer(m_context.DataDir, "record editor");
    RecordTimes(m_context).SaveFurlongStd(FurlongStdFile(m_context), entries);
  } catch (const KvError& e) {
    QMessageBox::critical(this, QStringLiteral("Kelvane"), QString::fromUtf8(e.what()));
    // The dialog stays open with its edits still in the members, so the user can press OK again.
    return;
  }
  QDialog::accept();
}

void InstallRecordTable(MainFrame& main) {
  MainFrame* window = &main;
  // The command keeps a plain pointer, so the frame must outlive it. Each run makes a new dialog,
  // which loads both files afresh and blocks in exec() until it is closed.
  main.EnableCommand(QStringLiteral("T1"), QStringLiteral("ButtonRecord"), [window] {
    RecordTimeEditor dialog(window->Context(), window);
    dialog.exec();
  });
}

}  // namespace kv
