/*
 * Shows the rates of one race card column in a grid, using a column copied at construction.
 * Refresh reads the program's lists, works out labels and rows and ends in PaintRows, which writes
 * the stored rows and their colours; an offset change or Repaint goes straight to PaintRows. While
 * shown, the window filters the events of the whole application, which is how arrow keys and wheel
 * reach its offset and how new modal dialogs get raised. The show and hide events install and
 * remove that filter, and m_filtering keeps the two paired.
 */
#include "selection/ui/TargetRateWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include "platform/ShiftJis.h"
#include "selection/ParamFile.h"
#include "selection/ParamPaint.h"
#include "selection/ParamRates.h"
#include "selection/ui/RatesGrid.h"

namespace kv {
namespace {

constexpr int kMaxOffset = 10;
// One width for each of the grid columns 0 to 9 that PaintRows fills or heads.
const std::vector<int> kWidths = {0, 19, 95, 50, 50, 50, 50, 50, 50, 50};

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString Sjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8(sjis)); }

// A right click on the close button asks for closing all windows; a left click hides this one.
class CloseButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  std::function<void()> RightClicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) {
      if (RightClicked) RightClicked();
      // Returning without the base call keeps the right button from pressing the tool button and
      // leaves the event accepted, so it does not travel on to the parent.
      return;
    }
    QToolButton::mousePressEvent(event);
  }
};

}  // namespace

TargetRateWindow::TargetRateWindow(ProgramContext& context, RateWindowSource source,
                                   QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_context(context),
      m_source(std::move(source)) {
  setObjectName(QStringLiteral("TParamDlg"));
  setWindowTitle(QStringLiteral("馬券対象率"));
  // An accepted close deletes the window, while hiding keeps it, with its offset, for a later
  // show.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* close = new CloseButton(this);
  m_close = close;
  m_close->setObjectName(QStringLiteral("CloseButton"));
  m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  m_close->setGeometry(6, 6, 32, 32);
  m_close->setToolTip(QStringLiteral("右クリックですべて閉じます"));
  connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
  close->RightClicked = [this] { emit CloseAllRequested(); };

  auto label = [this](const QString& text, int x, int y, int w, const char* name) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, 18);
    if (name != nullptr) l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  label(QStringLiteral("対象レース"), 46, 4, 64, nullptr);
  m_targetRace = label(QString(), 110, 4, 300, "TargetRaceLabel");
  label(QStringLiteral("チェック項目"), 46, 22, 64, nullptr);
  m_checkItem = label(QString(), 110, 22, 180, "CheckItemLabel");
  m_count = label(QString(), 290, 22, 120, "CountLabel");

  // 19 rows: the header in row 0 and up to 18 runners below it.
  m_grid = new RatesGrid(19, kWidths, this);
  m_grid->setObjectName(QStringLiteral("RateGrid"));
  m_grid->move(2, 44);
  setFixedSize(m_grid->width() + 4, m_grid->height() + 46);
  // Taken once from the copied race; Refresh reuses it, so later shows renew the rates but not the
  // card values.
  m_column = CardColumnTexts(m_source.Race, m_source.Column, m_source.Mode, m_source.Pace);
}

TargetRateWindow::~TargetRateWindow() {
  // When a window is deleted while visible, the hiding done by QWidget's destructor no longer
  // reaches this class's hideEvent, so the filter is removed here.
  if (m_filtering) qApp->removeEventFilter(this);
}

void TargetRateWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
  if (!m_filtering) {
    qApp->installEventFilter(this);
    m_filtering = true;
  }
}

void TargetRateWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (m_filtering) {
    qApp->removeEventFilter(this);
    m_filtering = false;
  }
}

bool TargetRateWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!isVisible()) return QWidget::eventFilter(watched, event);
  // Comes before the modal test below, since a dialog opened from another modal dialog has to be
  // raised too. The widget type test makes the cast valid.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    RaiseModalDialog(static_cast<QWidget*>(watched));
    return QWidget::eventFilter(watched, event);
  }
  // The keys belong to the card's offset, not to a dialog the user is typing into.
  if (QApplication::activeModalWidget() != nullptr) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const QWidget* focus = QApplication::focusWidget();
    // A dialog that is not modal passes the test above, so its focused fields keep their keys
    // through this one.
    if (focus != nullptr && qobject_cast<const QDialog*>(focus->window()) != nullptr) {
      return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) SetOffset(m_offset + 1);
    if (key == Qt::Key_Down) SetOffset(m_offset - 1);
    // Swallows every other key as well. Qt asks the filter installed last first, and true ends the
    // event there, so with several rate windows open only the one shown last reacts.
    return true;
  }
  if (event->type() == QEvent::Wheel) {
    // A purely horizontal turn gives 0 here: the offset stays, but the event is still swallowed.
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta > 0) SetOffset(m_offset - 1);  // away from the user
    if (delta < 0) SetOffset(m_offset + 1);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A modal dialog shown while this window stays on top would open under it: it joins the top.
void TargetRateWindow::RaiseModalDialog(QWidget* widget) {
  auto* dialog = qobject_cast<QDialog*>(widget);
  // A dialog embedded in another widget has no top-level window of its own to raise.
  if (dialog == nullptr || !dialog->isWindow()) return;
  if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal) return;
  // The flag is set on the QWindow because QWidget::setWindowFlag would hide the dialog that is
  // just being shown. The handle is null while no native window exists.
  if (QWindow* window = dialog->windowHandle()) window->setFlag(Qt::WindowStaysOnTopHint, true);
}

// The window has no close box of its own; the one a window manager draws anyway hides it like
// the window's close button. Closing it from the program (all rate windows of a card) destroys it.
void TargetRateWindow::closeEvent(QCloseEvent* event) {
  if (event->spontaneous()) {
    // An ignored close event also keeps WA_DeleteOnClose from deleting the window.
    event->ignore();
    hide();
    return;
  }
  QWidget::closeEvent(event);
}

void TargetRateWindow::SetOffset(int offset) {
  // At 10 an Up key asks for 11 and stays at 10; at 0 a Down key asks for -1 and stays at 0. The
  // rows are painted again, not recomputed.
  m_offset = std::clamp(offset, 0, kMaxOffset);
  PaintRows();
}

void TargetRateWindow::Refresh() {
  const int column = m_source.Column;
  const MeetingRace& race = m_source.Race;
  // The jockey column takes its rates from the weekly tallies instead, so it gets an empty list
  // and a count of 0 for the labels. The views are used only within this call; m_rows holds
  // strings of its own.
  const std::vector<std::string_view> values =
      column == kJockeyColumn ? std::vector<std::string_view>{}
                              : ParamValues(m_context.ParamList, ParamKey(race));
  std::vector<std::string> prevDays;
  for (const std::string& day : m_context.PrevWeekDays.Lines()) prevDays.push_back(day);
  const RateLabels labels = RateWindowLabels(race, column, m_source.Mode, m_source.Pace,
                                             m_source.RealtimeRace, prevDays, values.size());
  m_targetRace->setText(Text(labels.TargetRace));
  m_checkItem->setText(Text(labels.CheckItem));
  m_count->setText(Text(labels.Count));
  // Both sources deliver rows of the same ten texts, so PaintRows can handle them alike.
  if (column == kJockeyColumn) {
    m_rows = JockeyRateRows(race, m_column, m_source.Mode, m_context.ThisWeekTally,
                            m_context.PrevWeekTally, m_context.JockeyList);
  } else {
    m_rows =
        IndexRateRows(race, m_column, IndexKindOf(column, m_source.Pace), m_source.Mode, values);
  }
  PaintRows();
}

// Keeps m_rows but reads the card's offset afresh.
void TargetRateWindow::Repaint() { PaintRows(); }

void TargetRateWindow::PaintRows() {
  // Has to come first: a runner without a number leaves column 1 unwritten, and fewer rows than
  // before leave whole lines unwritten, so old content would remain.
  m_grid->ClearRunnerRows();
  const std::array<std::string, 10> headers = RateHeaderTexts(m_source.Column);
  for (int c = 0; c < 10; ++c) {
    // The heading of column 3 is the card column's own header, which is Shift-JIS, unlike the
    // other headings.
    const QString text =
        c == 3 && !m_column.empty() ? Sjis(m_column[0]) : Text(headers[static_cast<size_t>(c)]);
    m_grid->SetCell(0, c, text, Qt::AlignHCenter, kHeaderColour);
  }
  RateValueContext value;
  value.Kind = RateValueKindOf(m_column.empty() ? std::string() : m_column[0]);
  value.Mode = m_source.Mode;
  value.Top = TopValue(m_column);
  // Two offsets are at work: the card's goes into the colour of the value in column 3, this
  // window's m_offset into the colours of the rates in columns 4, 6 and 8.
  value.CardOffset = m_source.CardOffset ? m_source.CardOffset() : 0;
  value.ThisWeekDayCount = m_context.ThisWeekDayCount;
  value.PrevWeekDayCount = m_context.PrevWeekDayCount;
  const bool jockey = m_source.Column == kJockeyColumn;
  const bool jockeyAve = jockey && m_source.Mode == CardMode::Ave;
  // Runner i goes to grid row i + 1, below the header; entries past the eighteenth are not
  // painted.
  for (size_t i = 0; i < m_rows.size() && i < 18; ++i) {
    const auto& row = m_rows[i];
    const int r = static_cast<int>(i) + 1;
    const bool numbered = !row[1].empty();
    if (numbered) {
      // row[0] is used only to pick the colours of the number cell and is not shown; atoi makes an
      // empty text 0.
      const int waku = std::atoi(row[0].c_str());
      m_grid->SetCell(r, 1, Text(row[1]), Qt::AlignRight, BracketColour(waku),
                      BracketTextWhite(waku));
    }
    m_grid->SetCell(r, 2, Sjis(row[2]), Qt::AlignLeft);
    const std::string& cell = row[3];
    const Shade valueColour = RateValueColour(cell, numbered, value);
    // A margin cell holds a number and a mark together: value 3 with mark 'U' is shown as 3 with
    // an up arrow. An empty cell takes the other branch and so stays blank instead of being read
    // as a number.
    if (value.Kind == RateValueKind::Margin && !cell.empty()) {
      const MarkedValue marked = ReadMarkedValue(cell, true);
      const QString arrow = marked.Mark == 'U'   ? QStringLiteral("↑")
                            : marked.Mark == 'D' ? QStringLiteral("↓")
                                                 : QString();
      m_grid->SetCell(r, 3, QString::number(marked.Value), Qt::AlignRight, valueColour, false,
                      arrow);
    } else {
      // Jockey values are UTF-8, while the other columns' values are Shift-JIS.
      m_grid->SetCell(r, 3, jockey ? Text(cell) : Sjis(cell), Qt::AlignRight, valueColour);
    }
    // c runs over 4, 6 and 8, each a rate with its count in the column to the right, so columns 4
    // to 9 are filled in pairs.
    for (int c = 4; c <= 8; c += 2) {
      const std::string& rate = row[static_cast<size_t>(c)];
      m_grid->SetCell(r, c, Text(RateShownText(rate)),
                      RateShownCentred(rate) ? Qt::AlignHCenter : Qt::AlignRight,
                      RateCellColour(c, rate, cell, numbered, m_offset, jockeyAve));
      m_grid->SetCell(r, c + 1, Text(row[static_cast<size_t>(c + 1)]), Qt::AlignRight,
                      CountCellColour(cell, numbered));
    }
  }
}

}  // namespace kv
