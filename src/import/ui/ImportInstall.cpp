#include "import/ui/ImportInstall.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>

#include "base/ThrottledProgress.h"
#include "base/ui/MainFrame.h"
#include "import/ImportController.h"
#include "import/ui/ImportDialog.h"
#include "jvlink/SettingsResult.h"
#include "jvlink/ui/JvLinkSettingsDialog.h"
#include "store/StorePaths.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

// How long after the main window lost the activation the program must still have no active
// window for the user to count as gone elsewhere. Handing the activation from one window of the
// program to another can pass through a moment without any.
constexpr int kLeaveCheckMs = 100;
// How often the import lets the windows repaint and take a click on Cancel.
constexpr std::chrono::milliseconds kYieldInterval{16};

class ImportFeature final : public QObject {
 public:
  explicit ImportFeature(MainFrame& main) : QObject(&main), m_main(main) {
    main.installEventFilter(this);
    connect(&main, &MainFrame::activationDutiesArmed, this, [this] { m_armed = true; });
    // Named as the main window's own leave check, so that tests can wait for both.
    m_leaveCheck.setObjectName(QStringLiteral("LeaveCheck"));
    m_leaveCheck.setSingleShot(true);
    m_leaveCheck.setInterval(kLeaveCheckMs);
    connect(&m_leaveCheck, &QTimer::timeout, this, [this] {
      if (QApplication::activeWindow() == nullptr) m_armed = true;
    });
  }

  void OpenDialog() {
    if (m_dialogOpen) return;
    m_dialogOpen = true;
    m_armed = false;
    // The read loop yields after every delivered file, thousands of them in a setup.
    ThrottledProgress progress(m_main.StatusProgress(), kYieldInterval);
    ImportServices services{m_main.Link(),
                            m_main.Settings(),
                            m_main.Context(),
                            progress,
                            [this](const QString& line) { m_main.Log(line); },
                            [this] { m_main.RefreshHeader(); }};
    ImportDialog dialog(std::move(services), m_state, &m_main);
    dialog.exec();
    m_dialogOpen = false;
    m_main.StatusProgressBar()->hide();
  }

  // Also after an import that was cut off (killed, the machine stopped): the dialog says so and
  // puts FromTime back before that delivery as it opens.
  void ActivationDuty() {
    const std::filesystem::path& dataDir = m_main.Context().DataDir;
    std::error_code ec;
    const bool cutImport = ReadImportMark(dataDir) && !StoreWriterElsewhere(dataDir);
    if (std::filesystem::exists(CalendarFile(dataDir), ec) && !cutImport) return;
    if (m_armed) OpenDialog();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_main && event->type() == QEvent::ActivationChange &&
        !m_main.isActiveWindow() && !m_dialogOpen) {
      m_leaveCheck.start();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  MainFrame& m_main;
  ImportState m_state;
  bool m_dialogOpen = false;
  bool m_armed = true;  // the next activation may open the dialog
  QTimer m_leaveCheck{this};
};

}  // namespace

void InstallImport(MainFrame& main) {
  auto* feature = new ImportFeature(main);
  main.EnableCommand(QStringLiteral("JRAVANJ1"), QStringLiteral("ButtonJVLink"),
                     [feature] { feature->OpenDialog(); });
  main.AddActivationDuty([feature] { feature->ActivationDuty(); });

  InstallJvLinkSettingsDialog(main.Link(), main.Settings(), &main);
  main.EnableCommand(QStringLiteral("JVLinkL1"), QString(), [&main] {
    const std::string line = SettingsLogLine(main.Link().JVSetUIProperties());
    if (!line.empty()) main.Log(QString::fromStdString(line));
  });
}

}  // namespace kv
