/*
 * Edits one stored setting, the source folder, through a modal dialog. The constructor fills the
 * field from the settings store, Browse may replace its text, and accept checks the folder before
 * writing it back. The installed hook turns the dialog's outcome into the yes or no that
 * JVSetUIProperties works from.
 */
#include "jvlink/ui/JvLinkSettingsDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/ui/Dialogs.h"
#include "jvlink/FolderJvLink.h"

namespace kv {

JvLinkSettingsDialog::JvLinkSettingsDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setWindowTitle(QStringLiteral("JV-Link設定"));
  m_chooseFolder = [](QWidget* owner, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, QStringLiteral("JV-Data の取得元フォルダ"),
                                             start);
  };

  m_folder = new QLineEdit(this);
  m_folder->setObjectName(QStringLiteral("sourceFolder"));
  m_folder->setMinimumWidth(360);
  // When the store cannot be opened the field stays empty; accept tries again before it writes.
  if (m_settings.Open()) {
    m_folder->setText(
        QString::fromStdString(m_settings.Read(kJvLinkSourceSetting).value_or(std::string())));
  }
  m_browse = new QPushButton(QStringLiteral("参照..."), this);
  m_browse->setObjectName(QStringLiteral("browse"));
  m_problem = ProblemLabel(this);
  QDialogButtonBox* buttons = OkCancelButtons(this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("JV-Data の取得元フォルダ"), this), 0, 0, 1, 2);
  layout->addWidget(m_folder, 1, 0);
  layout->addWidget(m_browse, 1, 1);
  layout->addWidget(m_problem, 2, 0, 1, 2);
  layout->addWidget(buttons, 3, 0, 1, 2);

  connect(m_browse, &QPushButton::clicked, this, &JvLinkSettingsDialog::Browse);
}

QString JvLinkSettingsDialog::Folder() const { return m_folder->text().trimmed(); }

void JvLinkSettingsDialog::Browse() {
  const QString chosen = m_chooseFolder(this, Folder());
  // An empty result means the chooser was cancelled, so the typed text is kept.
  if (!chosen.isEmpty()) m_folder->setText(QDir::toNativeSeparators(chosen));
}

void JvLinkSettingsDialog::accept() {
  const QFileInfo folder(Folder());
  if (Folder().isEmpty() || !folder.isDir()) {
    m_problem->setText(QStringLiteral("フォルダが見つかりません"));
    return;
  }
  if (!m_settings.Open()) {
    m_problem->setText(QStringLiteral("設定を保存できません"));
    return;
  }
  // A relative entry is made absolute first, so the stored path does not depend on a later run's
  // working directory.
  m_settings.Write(kJvLinkSourceSetting,
                   QDir::toNativeSeparators(folder.absoluteFilePath()).toStdString());
  QDialog::accept();
}

void InstallJvLinkSettingsDialog(JvLink& link, SettingsStore& settings, QWidget* parent) {
  // Each call builds a new dialog, so it shows the folder stored at that moment.
  link.SetSettingsDialog([&settings, parent] {
    JvLinkSettingsDialog dialog(settings, parent);
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace kv
