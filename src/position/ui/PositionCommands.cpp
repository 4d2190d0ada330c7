#include "position/ui/PositionCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <filesystem>
#include <memory>

#include "base/ui/Dialogs.h"
#include "base/ui/MainFrame.h"
#include "platform/KvError.h"
#include "position/PositionRegistration.h"
#include "position/ui/PositionDownloadDialog.h"
#include "position/ui/PositionUrlDialog.h"

namespace kv {
namespace {

const QString kCautionCaption = QStringLiteral("注意！");

QLabel* ModePanel(MainFrame& main) {
  return main.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
}

void ShowMode(MainFrame& main, const QString& text) {
  if (QLabel* panel = ModePanel(main)) {
    panel->setText(text);
    panel->repaint();
  }
}

// The registration's loop does not yield to the user: a click could start a second
// registration, or close the window, under the running one. Its texts go to the mode panel and
// its steps to StatusProgressBar, which repaints itself only when its fill changes (not once per
// line); paint requests and timers get through at most every kPaintIntervalMs.
class ModePanelProgress final : public Progress {
 public:
  explicit ModePanelProgress(MainFrame& main) : m_main(main) { m_sincePaint.start(); }
  void SetMax(int max) override {
    m_main.StatusProgress().SetMax(max);
    m_main.StatusProgressBar()->repaint();
  }
  void Step() override {
    m_main.StatusProgress().Step();
    if (m_sincePaint.elapsed() < kPaintIntervalMs) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.restart();
  }
  void Yield() override {}
  void SetStatusText(std::string_view utf8) override {
    ShowMode(m_main, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  }

 private:
  static constexpr qint64 kPaintIntervalMs = 50;
  MainFrame& m_main;
  QElapsedTimer m_sincePaint;
};

// The shared caution box with `caption` for this one message; it goes back to "注意！" for the
// next user.
void Caution(MainFrame& main, const QString& caption, const QString& text) {
  CautionBox* box = main.CautionBox();
  box->setWindowTitle(caption);
  box->ShowMessage(text);
  box->setWindowTitle(kCautionCaption);
}

// The activation duty that opens the download dialog while Data/position.dat is missing.
void RunDownloadDuty(MainFrame& main) {
  std::error_code ec;
  if (std::filesystem::exists(main.Context().StorePath() / "position.dat", ec)) return;
  RunDownloadDialog(main);
}

}  // namespace

void RunDownloadDialog(MainFrame& main) {
  PositionDownloadDialog dialog(main.Context(), main.Settings(), main.StatusProgress(), &main);
  dialog.exec();
  main.StatusProgressBar()->setValue(0);
  main.StatusProgressBar()->hide();
  main.RefreshHeader();
}

void A1Click(MainFrame& main) {
  ShowMode(main, QStringLiteral("オートモード"));
  RunDownloadDialog(main);
  ShowMode(main, QString());
}

void M1Click(MainFrame& main) {
  ModePanelProgress progress(main);
  PositionRegistration outcome;
  QString problem;
  try {
    outcome = RegisterPositions(main.Context(), main.Settings(), progress);
  } catch (const KvError& e) {
    problem = QString::fromUtf8(e.what());
  }
  main.StatusProgressBar()->setValue(0);
  main.StatusProgressBar()->hide();
  main.RefreshHeader();
  // The mode stays shown while the outcome is on screen.
  ShowMode(main, QStringLiteral("マニュアルモード"));
  if (!problem.isEmpty()) {
    Caution(main, kCautionCaption, problem);
  } else {
    Caution(main, QString::fromStdString(outcome.caption), QString::fromStdString(outcome.text));
  }
  ShowMode(main, QString());
}

void InstallPositionData(MainFrame& main) {
  MainFrame* window = &main;
  main.EnableCommand(QStringLiteral("A1"), QStringLiteral("ButtonPositionData"),
                     [window] { A1Click(*window); });
  main.EnableCommand(QStringLiteral("M1"), QString(), [window] { M1Click(*window); });
  main.EnableCommand(QStringLiteral("PosUrl1"), QString(), [window] {
    PositionUrlDialog dialog(window->Settings(), window);
    dialog.exec();
  });
  main.AddActivationDuty([window] { RunDownloadDuty(*window); });
}

}  // namespace kv
