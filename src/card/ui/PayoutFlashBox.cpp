/*
 * Builds a fixed-size modal dialog that shows either one centred message or a column of payout
 * captions and values. Fill asks PayoutFlash for the content, switches between the two views and
 * then lays the window out again, since the width depends on the texts just set. RunFlash wraps
 * this in the opening and closing of the delivery. The rule width m_width carries over from one
 * filling to the next, while the wider drawn width is measured afresh for each layout.
 */
#include "card/ui/PayoutFlashBox.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <algorithm>

#include "base/qt/SystemLocale.h"
#include "base/ui/MainFrame.h"

namespace kv {
namespace {

constexpr int kClientHeight = 251;
constexpr int kPanelTop = 7;
constexpr int kPanelHeight = 208;
constexpr int kCaptionLeft = 20;
constexpr int kCaptionWidth = 36;
constexpr int kCaptionHeight = 12;
constexpr int kValueLeft = 75;
constexpr int kOkTop = 222;
// Room after the last character of a value line, so that no glyph touches the label's edge.
constexpr int kValueSlack = 4;

// DrawnWidth splits the label text at the line feed alone, so a carriage return left in would be
// measured as part of the line.
QString Display(const std::string& utf8) {
  return QString::fromStdString(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

PayoutFlashBox::PayoutFlashBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("THaraiBox"));
  setWindowTitle(QStringLiteral("払い戻し 速報"));

  auto* inner = new QFrame(this);
  inner->setObjectName(QStringLiteral("PanelInner"));
  inner->setFrameShape(QFrame::StyledPanel);
  inner->setFrameShadow(QFrame::Sunken);
  m_innerPanel = inner;

  m_message = new QLabel(m_innerPanel);
  m_message->setObjectName(QStringLiteral("LabelMessage"));
  m_message->setAlignment(Qt::AlignCenter);

  m_payoutPanel = new QWidget(m_innerPanel);
  m_payoutPanel->setObjectName(QStringLiteral("PanelPayout"));
  QPalette valuePalette = palette();
  // A label that fills its own background paints it with the Window role, so the lighter shade has
  // to be put there.
  valuePalette.setColor(QPalette::Window, valuePalette.color(QPalette::Light));
  for (int i = 0; i < kPayoutLabelCount; ++i) {
    auto* caption = new QLabel(
        QString::fromUtf8(kPayoutCaptions[static_cast<size_t>(i)].data(),
                          static_cast<qsizetype>(kPayoutCaptions[static_cast<size_t>(i)].size())),
        m_payoutPanel);
    caption->setObjectName(QStringLiteral("Caption%1").arg(i + 1));
    caption->setGeometry(kCaptionLeft, kPayoutCaptionTops[static_cast<size_t>(i)], kCaptionWidth,
                         kCaptionHeight);
    auto* value = new QLabel(m_payoutPanel);
    value->setObjectName(QStringLiteral("Value%1").arg(i + 1));
    value->setAutoFillBackground(true);
    value->setPalette(valuePalette);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_values[static_cast<size_t>(i)] = value;
  }

  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("OK"));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // The value labels exist but hold no text yet, so this first layout rests on the base width.
  ApplyLayout();
  m_payoutPanel->hide();
}

// The value labels are W wide, or wider where the font in use draws a line of them wider: the
// character counts of the payout texts were measured in a narrower font.
int PayoutFlashBox::DrawnWidth() const {
  // Asks whether the panel would show once the dialog does. Fill runs before exec, when plain
  // isVisible() would still be false and the measuring would be skipped.
  if (!m_payoutPanel->isVisibleTo(this)) return m_width;
  int widest = 0;
  for (const QLabel* value : m_values) {
    const QFontMetrics metrics = value->fontMetrics();
    for (const QString& line : value->text().split(QLatin1Char('\n'))) {
      // The label's margin and frame take room on both sides, hence twice each. A line drawn 200
      // pixels wide in a label with neither needs 204; with m_width at 180 the labels become 204
      // wide, with m_width at 220 they stay at 220.
      widest = std::max(widest, metrics.horizontalAdvance(line) + 2 * value->margin() +
                                    2 * value->frameWidth() + kValueSlack);
    }
  }
  return std::max(m_width, widest);
}

void PayoutFlashBox::ApplyLayout() {
  const PayoutFlashGeometry geometry = PayoutFlashLayout(DrawnWidth());
  // Only the width follows the content; the height is constant, so the tops and heights of the
  // rows come from fixed tables.
  setFixedSize(geometry.clientWidth, kClientHeight);
  m_innerPanel->setGeometry(kPanelTop, kPanelTop, geometry.panelWidth, kPanelHeight);
  // Message and payout panel cover the same rectangle, which works because Fill shows one and
  // hides the other.
  m_message->setGeometry(0, 0, geometry.panelWidth, kPanelHeight);
  m_payoutPanel->setGeometry(0, 0, geometry.panelWidth, kPanelHeight);
  for (size_t i = 0; i < m_values.size(); ++i) {
    m_values[i]->setGeometry(kValueLeft, kPayoutValueTops[i], geometry.valueWidth,
                             kPayoutValueHeights[i]);
  }
  m_ok->setGeometry(geometry.okLeft, kOkTop, 70, 23);
}

void PayoutFlashBox::Fill(const FlashState& state, const std::string& today) {
  // The current width goes in and the returned one replaces it, which is how a widening reaches
  // later showings.
  const PayoutFlashContent content = PayoutFlash(state, today, m_width, SystemCurrencyFormat());
  m_width = content.width;
  // Visibility is set before ApplyLayout, because DrawnWidth measures the value texts only while
  // the payout panel is the view in use.
  m_payoutPanel->setVisible(content.panelShown);
  m_message->setVisible(!content.panelShown);
  if (content.panelShown) {
    for (size_t i = 0; i < m_values.size(); ++i) m_values[i]->setText(Display(content.labels[i]));
  } else {
    m_message->setText(Display(content.message));
  }
  // Has to come last: the width is measured from the texts the labels now hold.
  ApplyLayout();
}

void PayoutFlashBox::ShowFlash(const FlashState& state) {
  Fill(state, TodayDigits());
  exec();
}

void PayoutFlashBox::RunFlash(JvLink& link, const std::filesystem::path& dataDir,
                              const MeetingRace& race, FlashState& state, Progress& progress) {
  OpenFlash(link, dataDir, race, state, progress);
  // Blocks until the user closes the dialog, so the link stays open for as long as the window is
  // up. When OpenFlash throws, neither this nor the close below is reached.
  ShowFlash(state);
  link.JVClose();
}

// The main window is the Qt parent and deletes the dialog; the returned pointer does not own it.
PayoutFlashBox* InstallPayoutFlash(MainFrame& main) { return new PayoutFlashBox(&main); }

}  // namespace kv
