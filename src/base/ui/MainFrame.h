#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QLineEdit;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kv {

class CautionBox;
class JvLink;
class Progress;
class SettingsStore;
struct ProgramContext;

// What a feature may use of the main window: the state living for the whole run, the menu items
// and tool buttons it enables, the MDI area its windows open in, the status bar and header fields,
// the log. Every feature's install function takes a MainFrame; the concrete window (MainWindow,
// in app/) builds the menus and fields and calls each install. The open race cards and the current
// one belong to CardWindows (card/ui), which the install functions that need it are given as well.
class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  using QMainWindow::QMainWindow;
  ~MainFrame() override;

  // The program context (folder paths, the program-wide lists, CurrentMeetingDay,
  // RatioSelection) and the settings store.
  virtual ProgramContext& Context() = 0;
  virtual SettingsStore& Settings() = 0;
  // The one JV-Link instance of the run (jvlink/JvLink.h); every feature calls JV-Link through it.
  virtual JvLink& Link() = 0;
  virtual QMdiArea* MdiArea() const = 0;
  // The status bar's progress (`StatusProgressBar`), for long steps run under the main window.
  virtual Progress& StatusProgress() = 0;
  virtual QProgressBar* StatusProgressBar() const = 0;
  // The one way refused input and user-facing problems are reported.
  virtual kv::CautionBox* CautionBox() const = 0;

  // The log operation: one result line for the audit trail (DataDir/Kelvane.log).
  virtual void Log(const QString& line) = 0;

  // The menu item or tool button of that control name ("S1", "ButtonRead", ...).
  virtual QAction* Action(const QString& name) const = 0;
  virtual QPushButton* ToolButton(const QString& name) const = 0;
  // The text field of the tool-button panel ("SearchField", disabled until a feature wires it).
  virtual QLineEdit* ToolField() const = 0;
  // Shows FromTime's and LastPos's dates from the context in the header fields.
  virtual void RefreshHeader() = 0;
  // Adds a duty run, in the order added, each time the main window becomes the active window:
  // at the first activation and whenever the user comes back to the program from elsewhere (no
  // once-only guard). Closing a dialog that a duty opened hands the activation back to the main
  // window; that return is not the user coming back, so it runs no duty — otherwise a duty whose
  // condition still holds (no calendar yet) would reopen its dialog at once and keep the user in
  // it for good.
  virtual void AddActivationDuty(std::function<void()> duty) = 0;
  // Adds a duty run after those above on every activation of the main window, also when one of
  // the program's own dialogs closes; not on the return from a window a duty opened.
  virtual void AddEveryActivationDuty(std::function<void()> duty) = 0;
  // Enables a feature's menu item and tool button (either may be empty) and runs `command` when
  // either is used.
  virtual void EnableCommand(const QString& actionName, const QString& buttonName,
                             std::function<void()> command) = 0;

  // The tool-button panel below the header (hidden while the meeting window is open).
  virtual void SetToolPanelVisible(bool visible) = 0;
  // The status bar's first panel.
  virtual void SetStatusText(const QString& text) = 0;
  // The status bar's second panel (short mode texts).
  virtual void SetStatusText2(const QString& text) = 0;
  virtual QString StatusText2() const = 0;
  // The header's " Odds" panel (hidden until a race card shows odds).
  virtual QWidget* OddsPanel() const = 0;
  // The odds status inside it ("確定", "未発表", "14:35 現在").
  virtual void SetOddsStatusText(const QString& text) = 0;
  virtual QString OddsStatusText() const = 0;

  // The error of the main window's creation steps (its folders), empty when they all ran; a
  // feature skips its start-up loads when it is not.
  virtual QString CreationError() const = 0;

 signals:
  // The next activation runs the activation duties again; duties with a guard of their own
  // re-arm it here.
  void activationDutiesArmed();
};

}  // namespace kv
