/*
 * Lets the user build, browse, register and delete filters for one key. Each combo choice resets
 * the later combos and fills the next one; the fifth choice gives the key to m_book, which
 * supplies the matching filters. ShowPosition copies the book's current filter into m_form and the
 * boxes, while typing flows back through BoundChanged into m_form, which Register turns into a
 * stored value. m_comboChosen tells whether the chain is complete, and m_showing keeps the
 * editor's own writes from counting as typing.
 */
#include "selection/ui/FilterEditorDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "platform/KvError.h"

namespace kv {
namespace {

const QColor kBoundSet(127, 217, 223);
const QColor kRed(255, 0, 0);
constexpr int kBoxMaxDigits =
    9;  // any typed number fits an int and stays above every highest value

// The values index m_combos and are compared as chain positions, so they must match the order of
// `places` in BuildCombos.
enum Combo { kCourse, kSurface, kDistance, kRaceType, kCondition };

void SetBackground(QWidget* widget, const QColor& colour, QPalette::ColorRole role) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A label that is not red stops filling its background, so the panel shows through.
void PaintLabel(QLabel* label, bool red) {
  label->setAutoFillBackground(red);
  SetBackground(label, red ? kRed : label->style()->standardPalette().color(QPalette::Button),
                QPalette::Window);
}

void PaintBox(QLineEdit* box) {
  SetBackground(box, box->text().isEmpty() ? QColor(Qt::white) : kBoundSet, QPalette::Base);
}

// Where item k's name label stands in the data panel.
QPoint ItemPlace(size_t k) {
  // Items 0-2 form a top row, 3-20 run down three columns of six, 21-32 run across in rows of
  // three, and the rest stand at the bottom left. Item 10 gives column 7 / 6 = 1 and row 7 % 6 =
  // 1, so (195, 54); item 25 gives column 4 % 3 = 1 and row 4 / 3 = 1, so (195, 204).
  const int columns[] = {10, 195, 380};
  if (k <= 2) return {columns[k], 6};
  if (k <= 20) {
    const size_t column = (k - 3) / 6;
    return {columns[column], 30 + static_cast<int>((k - 3) % 6) * 24};
  }
  if (k <= 32) {
    const int rows[] = {180, 204, 228, 252};
    return {columns[(k - 21) % 3], rows[(k - 21) / 3]};
  }
  return {columns[0], 282};
}

// Buttons are 28 high at a pitch of 36. BuildButtons skips index 5, which sets the close button
// apart: delete stands at 70 + 4 * 36 = 214, close at 286.
QPushButton* StripButton(QWidget* parent, const char* name, const QString& text, int index) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(600, 70 + index * 36, 86, 28);
  return button;
}

}  // namespace

FilterEditorDialog::FilterEditorDialog(ProgramContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_book(FilterFilePath(context)) {
  setObjectName(QStringLiteral("TOkRightDlg"));
  setWindowTitle(QStringLiteral("ユーザーフィルターの設定"));
  setModal(true);
  setFixedSize(700, 392);
  BuildCombos();
  BuildDataPanel();
  BuildButtons();
}

void FilterEditorDialog::BuildCombos() {
  struct Place {
    const char* name;
    const char* caption;
    int left;
    int width;
  };
  const Place places[] = {{"ComboCourse", "競馬場", 10, 80},
                          {"ComboSurface", "コース", 96, 80},
                          {"ComboDistance", "距離", 182, 110},
                          {"ComboRaceType", "競走種別", 298, 130},
                          {"ComboCondition", "競走条件", 434, 100}};
  for (int level = 0; level < 5; ++level) {
    const Place& place = places[level];
    auto* caption = new QLabel(QString::fromUtf8(place.caption), this);
    caption->setGeometry(place.left, 6, place.width, 16);
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(place.name));
    combo->setGeometry(place.left, 24, place.width, 24);
    // Clearing a combo or setting it to -1 reports a negative index, which is not a choice and
    // must not restart the chain.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, level](int index) {
      if (index >= 0) ComboChosen(level);
    });
    m_combos[static_cast<size_t>(level)] = combo;
  }

  auto* group = new QGroupBox(QStringLiteral("カテゴリー"), this);
  group->setObjectName(QStringLiteral("GroupCategory"));
  group->setGeometry(544, 2, 146, 50);
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(8, 2, 8, 2);
  m_category = new QButtonGroup(this);
  const char* letters[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QLatin1String(letters[i]), group);
    radio->setObjectName(QStringLiteral("Category") + QLatin1String(letters[i]));
    m_category->addButton(radio, i);
    row->addWidget(radio);
  }
  m_category->button(0)->setChecked(true);
  // buttonClicked answers the user's clicks only. The setChecked calls elsewhere do not raise it,
  // so showing a stored filter does not run CategoryChosen and empty the form again.
  connect(m_category, &QButtonGroup::buttonClicked, this, [this] { CategoryChosen(); });
}

void FilterEditorDialog::BuildDataPanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelData"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(10, 60, 580, 322);
  auto* digits =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    const QPoint at = ItemPlace(k);
    const QString number = QString::number(k);
    ItemRow& row = m_rows[k];
    row.name = new QLabel(panel);
    row.name->setObjectName(QStringLiteral("Name") + number);
    row.name->setGeometry(at.x(), at.y(), 58, 20);
    row.order = new QLabel(panel);
    row.order->setObjectName(QStringLiteral("Order") + number);
    row.order->setGeometry(at.x() + 110, at.y(), 16, 20);
    row.order->setAlignment(Qt::AlignCenter);
    // One pass for the lower box, one for the upper. Within an item the lower box spans x 60-105,
    // the order label 110-126 and the upper box 130-175, which fits the 185 between columns.
    for (bool upper : {false, true}) {
      auto* box = new QLineEdit(panel);
      box->setObjectName((upper ? QStringLiteral("Upper") : QStringLiteral("Lower")) + number);
      box->setGeometry(at.x() + (upper ? 130 : 60), at.y(), 45, 20);
      box->setAlignment(Qt::AlignCenter);
      box->setValidator(digits);
      box->setMaxLength(kBoxMaxDigits);
      box->setAutoFillBackground(true);
      box->installEventFilter(this);
      // textChanged also fires for setText and clear, not just for typing; BoundChanged tells the
      // editor's own filling apart by m_showing.
      connect(box, &QLineEdit::textChanged, this,
              [this, k, upper](const QString& text) { BoundChanged(k, upper, text); });
      (upper ? row.upper : row.lower) = box;
    }
  }

  auto* group = new QGroupBox(panel);
  group->setObjectName(QStringLiteral("GroupClassMove"));
  group->setGeometry(380, 276, 190, 38);
  auto* line = new QHBoxLayout(group);
  line->setContentsMargins(8, 2, 8, 2);
  // The button ids 0-2 are the class move numbers themselves: Register passes checkedId to
  // BuildFilterValue, and ShowPosition uses a filter's classMove to find the button. Reordering
  // `moves` would change the meaning of stored filters.
  m_classMove = new QButtonGroup(this);
  const std::pair<const char*, const char*> moves[] = {
      {"ClassUp", "昇級"}, {"ClassDown", "降級"}, {"ClassSame", "現級"}};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(moves[i].second), group);
    radio->setObjectName(QString::fromLatin1(moves[i].first));
    m_classMove->addButton(radio, i);
    line->addWidget(radio);
  }
  m_classMove->button(2)->setChecked(true);
}

void FilterEditorDialog::BuildButtons() {
  m_previous = StripButton(this, "ButtonPrevious", QStringLiteral(" 戻る"), 0);
  m_next = StripButton(this, "ButtonNext", QStringLiteral(" 進む"), 1);
  m_clear = StripButton(this, "ButtonClear", QStringLiteral("クリア"), 2);
  m_register = StripButton(this, "ButtonRegister", QStringLiteral("登録"), 3);
  m_delete = StripButton(this, "ButtonDelete", QStringLiteral("削除"), 4);
  m_close = StripButton(this, "ButtonClose", QStringLiteral("閉じる"), 6);
  connect(m_previous, &QPushButton::clicked, this, &FilterEditorDialog::Previous);
  connect(m_next, &QPushButton::clicked, this, &FilterEditorDialog::Next);
  connect(m_clear, &QPushButton::clicked, this, &FilterEditorDialog::Clear);
  connect(m_register, &QPushButton::clicked, this, &FilterEditorDialog::Register);
  connect(m_delete, &QPushButton::clicked, this, &FilterEditorDialog::DeleteShown);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

// Every showing starts over: a new book, an empty form and only the course combo open. The book is
// replaced before BreakChain, which works on it.
void FilterEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    m_rows[k].name->setText(QString::fromUtf8(FilterItems()[k].name));
    m_rows[k].order->setText(QStringLiteral("～"));
  }
  m_book = FilterBook(FilterFilePath(m_context));
  BreakChain(kCourse);
  {
    // The first item added to an empty combo becomes current and would signal a choice, running
    // ComboChosen before the user has picked anything.
    const QSignalBlocker blocker(m_combos[kCourse]);
    m_combos[kCourse]->clear();
    for (const ComboItem& item : FilterCourseItems(m_context.RecordTimeList)) {
      m_combos[kCourse]->addItem(QString::fromStdString(item.label),
                                 QString::fromStdString(item.code));
    }
    // With nothing current, picking even the first course is a change of index and therefore
    // raises the signal.
    m_combos[kCourse]->setCurrentIndex(-1);
  }
  m_combos[kCourse]->setEnabled(true);
  m_combos[kCourse]->setFocus();
}

void FilterEditorDialog::hideEvent(QHideEvent* event) {
  m_book = FilterBook(FilterFilePath(m_context));
  QDialog::hideEvent(event);
}

bool FilterEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  // Enter in a bound box hands the focus to "登録" and nothing more: passed on, the same key
  // press would click the focused button as the dialog's default and save the filter.
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      m_register->setFocus();
      return true;
    }
  }
  // A bound box taking the focus starts empty: the new value is typed from scratch.
  if (event->type() == QEvent::FocusIn && m_comboChosen) {
    // Clearing a filled box runs BoundChanged, so merely entering it removes that bound from
    // m_form and disables stepping and deleting. An already empty box raises no signal and leaves
    // the buttons alone.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) box->clear();
  }
  return QDialog::eventFilter(watched, event);
}

// Gives an empty text while nothing is chosen in the combo.
QString FilterEditorDialog::ComboCode(int level) const {
  return m_combos[static_cast<size_t>(level)]->currentData().toString();
}

// Choosing combo `level` (or showing the editor, for the course box) resets everything after
// it: later boxes empty and disabled, no filter key, no bounds, no navigation.
void FilterEditorDialog::BreakChain(int level) {
  // The combo at `level` keeps its choice. For the surface combo (1), combos 2 to 4 are emptied,
  // and FillNextCombo then reopens only combo 2.
  for (int later = level + 1; later < 5; ++later) {
    QComboBox* combo = m_combos[static_cast<size_t>(later)];
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->setEnabled(false);
  }
  m_book.ForgetKey();
  m_comboChosen = false;
  ShowForm(FilterForm{});
  SetBoundsEnabled(false);
  SetNavigation({});
}

void FilterEditorDialog::ComboChosen(int level) {
  BreakChain(level);
  if (level < kCondition) {
    FillNextCombo(level);
    return;
  }
  // Set before the key is looked up: if ChooseKey throws, the boxes stay open with the empty form
  // that BreakChain left.
  m_comboChosen = true;
  SetBoundsEnabled(true);
  // Course and surface are not put into the key themselves; they only decide which distances are
  // offered.
  const std::string key =
      (ComboCode(kDistance) + ComboCode(kRaceType) + ComboCode(kCondition)).toStdString();
  try {
    m_book.ChooseKey(key);
  } catch (const KvError& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    return;
  }
  if (!m_book.SubList().empty()) ShowPosition();
}

// Called only for levels below kCondition, so `level + 1` stays within m_combos and the default
// case means the race type.
void FilterEditorDialog::FillNextCombo(int level) {
  std::vector<ComboItem> items;
  const std::string course = ComboCode(kCourse).toStdString();
  switch (level) {
    case kCourse:
      items = FilterSurfaceItems(m_context.RecordTimeList, course);
      break;
    case kSurface:
      items =
          FilterDistanceItems(m_context.RecordTimeList, course, ComboCode(kSurface).toStdString());
      break;
    case kDistance:
      items = FilterRaceTypeItems();
      break;
    default:
      items = FilterConditionItems();
      break;
  }
  QComboBox* next = m_combos[static_cast<size_t>(level + 1)];
  const QSignalBlocker blocker(next);
  for (const ComboItem& item : items) {
    next->addItem(QString::fromStdString(item.label), QString::fromStdString(item.code));
  }
  // Leaves the choice to the user, with signals still blocked, so the chain advances one combo at
  // a time.
  next->setCurrentIndex(-1);
  next->setEnabled(true);
}

void FilterEditorDialog::BoundChanged(size_t item, bool upper, const QString& text) {
  if (m_showing) return;
  // The form no longer matches the filter shown, so stepping away or deleting is barred until a
  // position is shown or the form is registered.
  m_next->setEnabled(false);
  m_previous->setEnabled(false);
  m_delete->setEnabled(false);
  EditBound(m_form, item, upper, text.toStdString());
  // Painting follows EditBound because the red marks are read from m_form. An edit can affect the
  // marks of its own item only, as no other is repainted.
  PaintItem(item);
  m_register->setEnabled(m_comboChosen && Registrable(m_form));
}

// Another category starts a blank filter under the same key. The clicked category and the class
// move stay selected.
void FilterEditorDialog::CategoryChosen() {
  if (!m_comboChosen) return;
  ShowForm(FilterForm{});
  SetNavigation({});
}

// Brings boxes, radio buttons and navigation in line with the book. Without a current filter it
// shows an empty form with the defaults, category A (id 0) and class move "現級" (id 2).
void FilterEditorDialog::ShowPosition() {
  const std::string* shown = m_book.Shown();
  if (shown == nullptr) {
    ShowForm(FilterForm{});
    m_category->button(0)->setChecked(true);
    m_classMove->button(2)->setChecked(true);
  } else {
    const ShownFilter filter = ShowFilterValue(*shown);
    ShowForm(filter.form);
    m_category->button(filter.category)->setChecked(true);
    m_classMove->button(filter.classMove)->setChecked(true);
  }
  SetNavigation(NavigationAfterShow(m_book.Position(), static_cast<int>(m_book.SubList().size())));
}

void FilterEditorDialog::ShowForm(const FilterForm& form) {
  // m_form is replaced first since PaintItem reads its marks. m_showing must cover the whole loop:
  // otherwise each setText would reach EditBound and alter the form while it is being shown.
  m_form = form;
  m_showing = true;
  for (size_t k = 0; k < kFilterItemCount; ++k) {
    m_rows[k].lower->setText(QString::fromStdString(form.lower[k]));
    m_rows[k].upper->setText(QString::fromStdString(form.upper[k]));
    PaintItem(k);
  }
  m_showing = false;
}

void FilterEditorDialog::PaintItem(size_t item) {
  const ItemRow& row = m_rows[item];
  PaintBox(row.lower);
  PaintBox(row.upper);
  PaintLabel(row.name, m_form.nameRed[item]);
  PaintLabel(row.order, m_form.orderRed[item]);
}

void FilterEditorDialog::SetNavigation(const FilterNavigation& navigation) {
  m_previous->setEnabled(navigation.previous);
  m_next->setEnabled(navigation.next);
  m_register->setEnabled(navigation.registerButton);
  m_delete->setEnabled(navigation.deleteButton);
}

void FilterEditorDialog::SetBoundsEnabled(bool enabled) {
  for (const ItemRow& row : m_rows) {
    row.lower->setEnabled(enabled);
    row.upper->setEnabled(enabled);
  }
}

void FilterEditorDialog::Register() {
  // Repeats the conditions that enable the button, so a value is built only from a complete key
  // and a registrable form.
  if (!m_comboChosen || !Registrable(m_form)) return;
  try {
    m_book.Register(BuildFilterValue(m_form, m_category->checkedId(), m_classMove->checkedId()));
  } catch (const KvError& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    return;
  }
  // The boxes already hold what was registered, so only the buttons are brought up to date with
  // the new position and count.
  SetNavigation(NavigationAfterShow(m_book.Position(), static_cast<int>(m_book.SubList().size())));
}

void FilterEditorDialog::DeleteShown() {
  try {
    m_book.DeleteShown();
  } catch (const KvError& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
  }
  // Runs after a failure too, so the window again shows whatever the book now holds.
  ShowPosition();
}

// Empties the boxes with m_showing false, so each filled one passes through BoundChanged and its
// bound leaves m_form as well. The key and the combos stay.
void FilterEditorDialog::Clear() {
  for (const ItemRow& row : m_rows) {
    row.lower->clear();
    row.upper->clear();
  }
  m_category->button(0)->setChecked(true);
  m_classMove->button(2)->setChecked(true);
  // Comes last because BoundChanged sets this button again for each box cleared.
  m_register->setEnabled(false);
}

// Typed bounds are not lost by stepping: the first edit disables both step buttons. ShowPosition
// then works out which of them apply at the new position.
void FilterEditorDialog::Previous() {
  m_book.Previous();
  ShowPosition();
}

void FilterEditorDialog::Next() {
  m_book.Next();
  ShowPosition();
}

}  // namespace kv
