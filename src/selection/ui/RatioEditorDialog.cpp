/*
 * Edits the weights of the prediction logics through widgets that mirror a RatioEditor, which
 * holds the working copy. Start builds a new editor on each program-made show. After that a bar or
 * box edit writes one weight to the editor and updates its partner widget, while a tab or logic
 * change switches the editor first and then reloads the three rows through ShowTab. m_showing is
 * set while code fills the widgets, so that their change signals are not taken for user edits.
 * Accept commits the editor; cancel only closes the dialog, and the next show replaces the editor.
 */
#include "selection/ui/RatioEditorDialog.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

#include "platform/ShiftJis.h"
#include "selection/RatioEditor.h"
#include "selection/ui/MemoItemsEditor.h"

namespace kv {
namespace {

QString Sjis(const std::string& sjis) { return QString::fromStdString(SjisToUtf8(sjis)); }
std::string ToSjis(const QString& text) { return Utf8ToSjis(text.toStdString()); }

// The logic box: opening its list first stores the working line (see RatioEditor::StoreWorking).
class LogicBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> Opening;
  void showPopup() override {
    // Runs before the list appears; the test matters because calling an empty std::function
    // throws.
    if (Opening) Opening();
    QComboBox::showPopup();
  }
};

}  // namespace

RatioEditorDialog::RatioEditorDialog(ProgramContext& context, MemoItemsEditor& itemEdit,
                                     QWidget* parent)
    : QDialog(parent), m_context(context), m_itemEdit(itemEdit) {
  setObjectName(QStringLiteral("TRaceTip"));
  setWindowTitle(QStringLiteral("Prediction Ratio"));
  setModal(true);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("RatioTabs"));
  for (const char* text : RatioTabTexts()) m_tabs->addTab(QString::fromUtf8(text));
  m_tabs->setGeometry(8, 8, 600, 26);
  // Rows start at 44, 80 and 116, so the last one ends at 144 inside the fixed height of 160. The
  // lambdas take k by value because they outlive the loop.
  for (int k = 0; k < 3; ++k) {
    const int top = 44 + k * 36;
    auto* panel = new QPushButton(this);
    panel->setObjectName(QStringLiteral("WeightPanel%1").arg(k + 1));
    panel->setFlat(true);
    panel->setGeometry(8, top, 64, 28);
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setObjectName(QStringLiteral("WeightBar%1").arg(k + 1));
    bar->setRange(0, kTrackBarMax);
    bar->setGeometry(78, top, 300, 28);
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("WeightBox%1").arg(k + 1));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setGeometry(384, top + 3, 56, 22);
    box->installEventFilter(this);
    connect(panel, &QPushButton::clicked, this, [this, k] { PanelClicked(k); });
    connect(bar, &QSlider::valueChanged, this, [this, k](int position) { BarMoved(k, position); });
    connect(box, &QLineEdit::editingFinished, this, [this, k] { BoxEdited(k); });
    m_panels[static_cast<size_t>(k)] = panel;
    m_bars[static_cast<size_t>(k)] = bar;
    m_boxes[static_cast<size_t>(k)] = box;
  }
  auto* logicBox = new LogicBox(this);
  m_logicBox = logicBox;
  m_logicBox->setObjectName(QStringLiteral("LogicBox"));
  m_logicBox->setGeometry(470, 44, 140, 24);
  m_logicBox->setContextMenuPolicy(Qt::CustomContextMenu);
  // The editor does not exist until the first Start, hence the test.
  logicBox->Opening = [this] {
    if (m_editor) m_editor->StoreWorking();
  };
  // activated fires only for a choice by the user, so Start can fill the box and set its index
  // without running LogicChosen.
  connect(m_logicBox, &QComboBox::activated, this, &RatioEditorDialog::LogicChosen);
  connect(m_logicBox, &QWidget::customContextMenuRequested, this, [this] { EditItem(); });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setGeometry(470, 88, 66, 26);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  cancel->setGeometry(544, 88, 66, 26);
  connect(ok, &QPushButton::clicked, this, &RatioEditorDialog::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
    if (m_showing || !m_editor) return;
    m_editor->ChooseTab(tab);
    ShowTab();
  });
  setFixedSize(620, 160);
}

// Defined here because the unique_ptr needs the complete RatioEditor type, which the header only
// forward-declares.
RatioEditorDialog::~RatioEditorDialog() = default;

void RatioEditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; starting again then would throw away the edits made so far.
  if (!event->spontaneous()) Start();
}

void RatioEditorDialog::Start() {
  m_editor = std::make_unique<RatioEditor>(m_context);
  m_showing = true;
  m_logicBox->clear();
  // Items are added in the order of Logics(), so a box index is also a logic index, as LogicChosen
  // and EditItem rely on.
  for (const RatioLogic& logic : m_editor->Logics()) m_logicBox->addItem(Sjis(logic.Name));
  m_logicBox->setCurrentIndex(m_editor->Current());
  m_tabs->setCurrentIndex(0);
  // The tab signal is muted by m_showing here, so the editor has to be told about tab 0 directly.
  m_editor->ChooseTab(0);
  m_showing = false;
  m_entered = {};
  ShowTab();
}

// Needs an existing editor. It clears m_showing at its end, so a caller must not count on the flag
// staying set across this call.
void RatioEditorDialog::ShowTab() {
  m_showing = true;
  const std::array<std::string, 3> panels = RatioPanelTexts(m_editor->Tab());
  for (size_t k = 0; k < 3; ++k) {
    const int weight = m_editor->Shown()[k];
    m_panels[k]->setText(QString::fromStdString(panels[k]));
    // setValue emits valueChanged at once; without the flag BarMoved would write to the editor
    // while the rows are being filled.
    m_bars[k]->setValue(TrackBarOfWeight(weight));
    m_boxes[k]->setText(QString::number(weight));
  }
  m_showing = false;
}

void RatioEditorDialog::BarMoved(int k, int position) {
  if (m_showing || !m_editor) return;
  m_editor->SetShown(k, WeightOfTrackBar(position));
  m_boxes[static_cast<size_t>(k)]->setText(QString::number(WeightOfTrackBar(position)));
}

void RatioEditorDialog::BoxEdited(int k) {
  const auto index = static_cast<size_t>(k);
  // The accepted weight can differ from the text in the box, so it is written back to the box as
  // well as to the bar.
  const int weight = AcceptedWeight(m_boxes[index]->text().toStdString(), m_entered[index]);
  m_editor->SetShown(k, weight);
  m_showing = true;
  m_boxes[index]->setText(QString::number(weight));
  m_bars[index]->setValue(TrackBarOfWeight(weight));
  m_showing = false;
}

void RatioEditorDialog::PanelClicked(int k) {
  // Moving the bar lets BarMoved store the weight and update the box: from position 50 it goes to
  // 20 and the box shows 0. A bar already at 20 emits nothing, and nothing needs changing.
  m_bars[static_cast<size_t>(k)]->setValue(kTrackBarZero);
}

void RatioEditorDialog::LogicChosen(int index) {
  // Stored here too, because the wheel or the arrow keys can change the logic without opening the
  // list. It must come before ChooseLogic switches the working line.
  m_editor->StoreWorking();
  m_editor->ChooseLogic(index);
  ShowTab();
}

void RatioEditorDialog::EditItem() {
  const RatioLogic* working = m_editor ? m_editor->Working() : nullptr;
  if (working == nullptr) return;
  QStringList memo;
  for (const std::string& item : working->Memo) memo << Sjis(item);
  m_itemEdit.SetItem(Sjis(working->Name), memo);
  // Up to this point only the item editor was filled, so leaving it by cancel changes nothing
  // here.
  if (m_itemEdit.exec() != QDialog::Accepted) return;
  std::vector<std::string> lines;
  for (const QString& line : m_itemEdit.MemoLines()) lines.push_back(ToSjis(line));
  m_editor->Rename(ToSjis(m_itemEdit.Name()), MemoItems(lines));
  // Changes just the text of the current entry; the selection stays and no activated signal
  // follows.
  m_logicBox->setItemText(m_editor->Current(), m_itemEdit.Name());
}

void RatioEditorDialog::Accept() {
  m_editor->Commit();
  accept();
}

bool RatioEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    for (size_t k = 0; k < 3; ++k) {
      // Notes the weight held by the editor, not the box text, as the earlier value BoxEdited
      // passes to AcceptedWeight. The event itself goes on to the box.
      if (watched == m_boxes[k]) m_entered[k] = m_editor ? m_editor->Shown()[k] : 0;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kv
