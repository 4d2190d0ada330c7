#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/ProgramContext.h"
#include "shell/ProgramLog.h"
#include "shell/SettingsStore.h"

class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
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
// `StatusProgressBar`. Feature windows reach the shared state through Context().
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Creates the folder trees under `userDir` and `dataDir` (DataDir becomes the working folder)
  // and builds the window. A folder that cannot be made is reported in an error box and the
  // rest of the creation steps are skipped; the window still opens.
  MainWindow(std::unique_ptr<SettingsStore> settings, const std::filesystem::path& userDir,
             const std::filesystem::path& dataDir, QWidget* parent = nullptr);
  ~MainWindow() override;

  ProgramContext& Context() { return m_context; }
  SettingsStore& Settings() { return *m_settings; }
  // The one JV-Link instance of the run; every feature calls JV-Link through it.
  JvLink& Link() { return *m_link; }
  QMdiArea* MdiArea() const { return m_mdi; }
  Progress& StatusProgress() { return *m_progress; }
  QProgressBar* StatusProgressBar() const { return m_statusProgressBar; }
  kv::CautionBox* CautionBox() const { return m_cautionBox; }

  // The log operation: one result line for the audit trail (DataDir/Kelvane.log).
  void Log(const QString& line);

  // The menu item or tool button of that control name ("S1", "ButtonRead", ...).
  QAction* Action(const QString& name) const;
  QPushButton* ToolButton(const QString& name) const;
  // Shows FromTime's and LastPos's dates from the context in the header fields.
  void RefreshHeader();
  // Adds a duty run, in the order added, each time the main window becomes the active window:
  // at the first activation and whenever the user comes back to the program from elsewhere (no
  // once-only guard). Closing a dialog that a duty opened hands the activation back to the main
  // window; that return is not the user coming back, so it runs no duty — otherwise a duty whose
  // condition still holds (no calendar yet) would reopen its dialog at once and keep the user in
  // it for good.
  void AddActivationDuty(std::function<void()> duty);
  // Enables a feature's menu item and tool button (either may be empty) and runs `command` when
  // either is used.
  void EnableCommand(const QString& actionName, const QString& buttonName,
                     std::function<void()> command);

  // The application went to the background or came back; leaving arms the activation duties.
  void ApplicationStateChanged(Qt::ApplicationState state);

  // After the store went away (data erase): the child windows close, DataDir and its data folders
  // are made again, empty, and are the working folder again; every list filled from the store is
  // emptied and the start-up loads run on the empty store; CurrentMeetingDay is emptied. The
  // activation duties are armed (activationDutiesArmed) and run as the next activation, so that the
  // import dialog opens on the empty store.
  void StoreErased();

 signals:
  // The next activation runs the activation duties again; duties with a guard of their own
  // re-arm it here.
  void activationDutiesArmed();

 public:
  // The tool-button panel below the header (hidden while the meeting window is open).
  void SetToolPanelVisible(bool visible);
  // The status bar's first panel.
  void SetStatusText(const QString& text);
  // The status bar's second panel (short mode texts).
  void SetStatusText2(const QString& text);
  QString StatusText2() const;
  // The header's " Odds" panel (hidden until a race card shows odds).
  QWidget* OddsPanel() const { return m_oddsPanel; }
  // The odds status inside it ("確定", "未発表", "14:35 現在").
  void SetOddsStatusText(const QString& text);
  QString OddsStatusText() const;

  // The error of the creation steps, empty when they all ran.
  QString CreationError() const { return m_creationError; }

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
  bool m_runningActivationDuties = false;
  bool m_activationDutiesArmed = true;  // set again when the application loses activation
  std::map<QString, QAction*> m_actions;
  std::map<QString, QPushButton*> m_buttons;
};

}  // namespace kv
