#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/ProgramContext.h"
#include "base/ProgramLog.h"
#include "base/SettingsStore.h"
#include "base/ui/MainFrame.h"

class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace kv {

class JvLink;
class Progress;
class AboutBox;
class CautionBox;

// `MainWindow`: the MDI frame that owns everything living for the whole run — the program context
// (folder paths, the program-wide lists, CurrentMeetingDay, RatioSelection), the settings store,
// the tool bar and main menu that start every feature, and the status bar with
// `StatusProgressBar`. Features see it as the MainFrame (base/ui/MainFrame.h) they install into.
class MainWindow : public MainFrame {
  Q_OBJECT
 public:
  // Creates the folder trees under `userDir` and `dataDir` (DataDir becomes the working folder)
  // and builds the window. A folder that cannot be made is reported in an error box and the
  // rest of the creation steps are skipped; the window still opens.
  MainWindow(std::unique_ptr<SettingsStore> settings, const std::filesystem::path& userDir,
             const std::filesystem::path& dataDir, QWidget* parent = nullptr);
  ~MainWindow() override;

  ProgramContext& Context() override { return m_context; }
  SettingsStore& Settings() override { return *m_settings; }
  JvLink& Link() override { return *m_link; }
  QMdiArea* MdiArea() const override { return m_mdi; }
  Progress& StatusProgress() override { return *m_progress; }
  QProgressBar* StatusProgressBar() const override { return m_statusProgressBar; }
  kv::CautionBox* CautionBox() const override { return m_cautionBox; }

  void Log(const QString& line) override;
  QAction* Action(const QString& name) const override;
  QPushButton* ToolButton(const QString& name) const override;
  QLineEdit* ToolField() const override { return m_toolField; }
  void RefreshHeader() override;
  void AddActivationDuty(std::function<void()> duty) override;
  void AddEveryActivationDuty(std::function<void()> duty) override;
  void EnableCommand(const QString& actionName, const QString& buttonName,
                     std::function<void()> command) override;
  void SetToolPanelVisible(bool visible) override;
  void SetStatusText(const QString& text) override;
  void SetStatusText2(const QString& text) override;
  QString StatusText2() const override;
  QWidget* OddsPanel() const override { return m_oddsPanel; }
  void SetOddsStatusText(const QString& text) override;
  QString OddsStatusText() const override;

  // The application went to the background or came back; leaving arms the activation duties.
  void ApplicationStateChanged(Qt::ApplicationState state);

  // After the store went away (data erase): the child windows close, DataDir and its data folders
  // are made again, empty, and are the working folder again; every list filled from the store is
  // emptied and the start-up loads run on the empty store; CurrentMeetingDay is emptied. The
  // activation duties are armed (activationDutiesArmed) and run as the next activation, so that the
  // import dialog opens on the empty store.
  void StoreErased();

  QString CreationError() const override { return m_creationError; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildHeader(QWidget* parent);
  void BuildToolBar(QWidget* parent);
  void BuildMenu();
  void BuildStatusBar();
  void RunActivationDuties();
  QAction* AddAction(QMenu* menu, const char* name, const QString& text);

  ProgramContext m_context;
  std::unique_ptr<SettingsStore> m_settings;
  std::unique_ptr<JvLink> m_link;
  ProgramLog m_log{{}};
  std::unique_ptr<Progress> m_progress;
  QString m_creationError;

  QMdiArea* m_mdi = nullptr;
  QWidget* m_toolPanel = nullptr;
  QLineEdit* m_jvDataField = nullptr;
  QLineEdit* m_posDataField = nullptr;
  QWidget* m_oddsPanel = nullptr;
  QLabel* m_oddsStatus = nullptr;
  QProgressBar* m_statusProgressBar = nullptr;
  QLabel* m_statusPanel1 = nullptr;
  QLabel* m_statusPanel2 = nullptr;
  kv::CautionBox* m_cautionBox = nullptr;
  AboutBox* m_aboutBox = nullptr;
  std::vector<std::function<void()>> m_activationDuties;
  std::vector<std::function<void()>> m_everyActivationDuties;
  bool m_runningActivationDuties = false;
  bool m_dutyWindowOpened = false;      // a duty's window took the activation from the frame
  bool m_activationDutiesArmed = true;  // set again when the application loses activation
  // Runs kLeaveCheckMs after the frame lost activation (object name "LeaveCheck", so that tests
  // can wait for it).
  QTimer* m_leaveCheck = nullptr;
  std::map<QString, QAction*> m_actions;
  std::map<QString, QPushButton*> m_buttons;
  QLineEdit* m_toolField = nullptr;
};

}  // namespace kv
