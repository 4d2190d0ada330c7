#include "card/ui/PayoutFlashBox.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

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
  ApplyLayout();
  m_payoutPanel->hide();
}

void PayoutFlashBox::ApplyLayout() {
  const PayoutFlashGeometry geometry = PayoutFlashLayout(m_width);
  setFixedSize(geometry.clientWidth, kClientHeight);
  m_innerPanel->setGeometry(kPanelTop, kPanelTop, geometry.panelWidth, kPanelHeight);
  m_message->setGeometry(0, 0, geometry.panelWidth, kPanelHeight);
  m_payoutPanel->setGeometry(0, 0, geometry.panelWidth, kPanelHeight);
  for (size_t i = 0; i < m_values.size(); ++i) {
    m_values[i]->setGeometry(kValueLeft, kPayoutValueTops[i], geometry.valueWidth,
                             kPayoutValueHeights[i]);
  }
  m_ok->setGeometry(geometry.okLeft, kOkTop, 70, 23);
}

void PayoutFlashBox::Fill(const FlashState& state, const std::string& today) {
  const PayoutFlashContent content = PayoutFlash(state, today, m_width, SystemCurrencyFormat());
  if (content.width != m_width) {
    m_width = content.width;
    ApplyLayout();
  }
  m_payoutPanel->setVisible(content.panelShown);
  m_message->setVisible(!content.panelShown);
  if (content.panelShown) {
    for (size_t i = 0; i < m_values.size(); ++i) m_values[i]->setText(Display(content.labels[i]));
  } else {
    m_message->setText(Display(content.message));
  }
}

void PayoutFlashBox::ShowFlash(const FlashState& state) {
  Fill(state, TodayDigits());
  exec();
}

void PayoutFlashBox::RunFlash(JvLink& link, const std::filesystem::path& dataDir,
                              const MeetingRace& race, FlashState& state, Progress& progress) {
  OpenFlash(link, dataDir, race, state, progress);
  ShowFlash(state);
  link.JVClose();
}

PayoutFlashBox* InstallPayoutFlash(MainFrame& main) { return new PayoutFlashBox(&main); }

}  // namespace kv
