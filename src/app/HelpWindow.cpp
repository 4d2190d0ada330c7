/*
 * Shows the HTML guide in a text browser under a row of buttons. The constructor wires the buttons
 * once; ShowGuide then supplies the page, which is kept in m_home so that the contents button can
 * return to it. The window can be closed and shown again, and ShowGuide serves both the first
 * opening and later ones. The notice label carries only the failure to open a desktop browser.
 */
#include "app/HelpWindow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

namespace kv {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Kelvane ユーザーガイド"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  m_back = new QPushButton(QStringLiteral("戻る"), this);
  m_back->setObjectName(QStringLiteral("HelpBack"));
  m_back->setToolTip(QStringLiteral("前に見ていた箇所へ戻ります"));
  // Disabled until the browser's backwardAvailable signal reports a page to go back to.
  m_back->setEnabled(false);
  auto* contents = new QPushButton(QStringLiteral("目次"), this);
  contents->setObjectName(QStringLiteral("HelpContents"));
  contents->setToolTip(QStringLiteral("ガイドの目次へ"));
  auto* browser = new QPushButton(QStringLiteral("ブラウザで開く"), this);
  browser->setObjectName(QStringLiteral("HelpOpenInBrowser"));
  browser->setToolTip(QStringLiteral("このページをデスクトップのブラウザで開きます"));
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("HelpClose"));
  m_notice = new QLabel(this);
  m_notice->setObjectName(QStringLiteral("HelpNotice"));
  buttons->addWidget(m_back);
  buttons->addWidget(contents);
  buttons->addWidget(browser);
  buttons->addWidget(m_notice, 1);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("HelpBrowser"));
  // Pages and pictures of the guide open here; links that leave it (http) go to the desktop.
  m_browser->setOpenExternalLinks(true);
  layout->addWidget(m_browser, 1);

  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
  connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
  // Reads m_home at the time of the click, so it follows the guide last given to ShowGuide.
  connect(contents, &QPushButton::clicked, this, [this] { m_browser->setSource(m_home); });
  connect(browser, &QPushButton::clicked, this, &HelpWindow::OpenInBrowser);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void HelpWindow::ShowGuide(const QString& guide) {
  m_home = QUrl::fromLocalFile(guide);
  m_notice->clear();
  // When the contents page is already the source, only its scroll position is reset, without
  // setting the source again.
  if (m_browser->source() != m_home) {
    m_browser->setSource(m_home);
  } else {
    m_browser->verticalScrollBar()->setValue(0);
  }
  // A window still open keeps the size the user gave it; a hidden one is sized afresh.
  if (!isVisible()) {
    // As large as the guide's pictures need, but never beyond the screen it opens on.
    const QRect screen = (parentWidget() != nullptr ? parentWidget()->screen() : this->screen())
                             ->availableGeometry();
    // An available area of 1920 by 1080 gives 880 by 700; one of 800 by 600 gives 760 by 540.
    resize(std::min(880, screen.width() - 40), std::min(700, screen.height() - 60));
  }
  show();
  // For a window that is already visible, show() changes nothing, so it has to be raised and
  // activated as well.
  raise();
  activateWindow();
}

void HelpWindow::OpenInBrowser() {
  // The desktop may say yes and still find no browser; the guide stays readable here either way.
  if (QDesktopServices::openUrl(m_browser->source())) {
    // Removes the message of an earlier failed attempt.
    m_notice->clear();
  } else {
    m_notice->setText(QStringLiteral("ブラウザを開けませんでした。"));
  }
}

}  // namespace kv
