#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace kv {

// "ヘルプ：目次(&C)": the user guide inside the program, so that help works where no browser is
// installed. A window of its own beside the main window (not modal): the guide's HTML with its
// links and pictures, "戻る" and "目次" to move about it, and "ブラウザで開く" to hand the page
// shown to the desktop's browser.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows `guide` (the guide's index.html) from its table of contents and brings the window up.
  void ShowGuide(const QString& guide);

  QTextBrowser* Browser() const { return m_browser; }

 private:
  void OpenInBrowser();

  QTextBrowser* m_browser;
  QPushButton* m_back;
  QLabel* m_notice;
  QUrl m_home;
};

}  // namespace kv
