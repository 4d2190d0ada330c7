/*
 * Asks the user which file to import, and asks again before an empty file replaces existing data.
 * Of gives the one instance per main window, and Kind picks both the preselected name filter and
 * the wording of the empty-file question. AskOpenFile first notes its arguments, then either
 * returns an answer prepared by SetNextFileName or opens the real dialog.
 */
#include "selection/ui/ExchangeFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "base/ui/MainFrame.h"

namespace kv {

ExchangeFileDialog::ExchangeFileDialog(QWidget* parent) : QObject(parent), m_parent(parent) {
  setObjectName(QStringLiteral("ExchangeFileDialog"));
}

// Finds the instance by the object name its constructor sets, among direct children only, so that
// name and the parent must stay as they are or each call would create another.
ExchangeFileDialog& ExchangeFileDialog::Of(MainFrame& main) {
  auto* dialog = main.findChild<ExchangeFileDialog*>(QStringLiteral("ExchangeFileDialog"),
                                                     Qt::FindDirectChildrenOnly);
  if (dialog == nullptr) dialog = new ExchangeFileDialog(&main);
  return *dialog;
}

QStringList ExchangeFileDialog::NameFilters() {
  return {QStringLiteral("フィルター (*Filter.txt)"), QStringLiteral("パラメーター (*Param.txt)"),
          QStringLiteral("係数 (*Ratio.txt)")};
}

QString ExchangeFileDialog::EmptyImportQuestion(const QString& file, Kind kind) {
  const QString what = kind == Kind::Filter  ? QStringLiteral("フィルター")
                       : kind == Kind::Param ? QStringLiteral("パラメーター")
                                             : QStringLiteral("予想係数");
  return QStringLiteral("選んだファイル「") + QFileInfo(file).fileName() +
         QStringLiteral("」は空です。\nインポートすると今の") + what +
         QStringLiteral("がすべて消えます。インポートしますか？");
}

bool ExchangeFileDialog::ConfirmEmptyImport(const QString& file, Kind kind) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("確認"), EmptyImportQuestion(file, kind),
                  QMessageBox::NoButton, m_parent);
  box.setObjectName(QStringLiteral("EmptyImportQuestion"));
  QPushButton* import = box.addButton(QStringLiteral("インポート"), QMessageBox::AcceptRole);
  import->setObjectName(QStringLiteral("import"));
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));
  box.setDefaultButton(cancel);
  // Escape or closing the box counts as cancelling, so the result is true only after a click on
  // the import button.
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == import;
}

void ExchangeFileDialog::SetNextFileName(const QString& fileName) {
  m_hasNext = true;
  m_next = fileName;
}

QString ExchangeFileDialog::AskOpenFile(const QString& title, const QString& folder, Kind kind) {
  m_lastTitle = title;
  m_lastFolder = folder;
  // Kind starts at 1 and the list at 0: Ratio (3) reads entry 2. NameFilters has to keep the order
  // of Kind.
  m_lastNameFilter = NameFilters().at(static_cast<int>(kind) - 1);
  if (m_hasNext) {
    // A prepared answer serves one call only; the next call shows the dialog again.
    m_hasNext = false;
    return m_next;
  }
  QFileDialog dialog(m_parent, title, folder);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(NameFilters());
  dialog.selectNameFilter(m_lastNameFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace kv
