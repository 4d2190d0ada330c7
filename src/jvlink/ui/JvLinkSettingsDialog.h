#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "base/SettingsStore.h"
#include "jvlink/JvLink.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// The settings dialog of the folder-backed JV-Link (caption "JV-Link設定"): the folder the
// delivered JV-Data files come from. It shows the stored folder, lets the user type one or pick
// one with the folder chooser ("参照..."), and on OK stores it as kJvLinkSourceSetting. A folder
// that does not exist is refused with a message inside the dialog, which stays open; Cancel
// stores nothing.
class JvLinkSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // `settings` must outlive the dialog.
  JvLinkSettingsDialog(SettingsStore& settings, QWidget* parent);

  // Replaces the folder chooser (QFileDialog::getExistingDirectory) so that tests run headless.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& start)>;
  void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

  QString Folder() const;

 public slots:
  void accept() override;

 private slots:
  void Browse();

 private:
  SettingsStore& m_settings;
  FolderChooser m_chooseFolder;
  QLineEdit* m_folder = nullptr;
  QPushButton* m_browse = nullptr;
  QLabel* m_problem = nullptr;
};

// Makes `link`'s JVSetUIProperties show a JvLinkSettingsDialog over `parent`. `settings` and
// `parent` must outlive `link`'s use of it (the main window owns all three).
void InstallJvLinkSettingsDialog(JvLink& link, SettingsStore& settings, QWidget* parent);

}  // namespace kv
