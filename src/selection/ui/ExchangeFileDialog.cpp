#include "selection/ui/ExchangeFileDialog.h"

#include <QFileDialog>

#include "base/ui/MainFrame.h"

namespace kv {

ExchangeFileDialog::ExchangeFileDialog(QWidget* parent) : QObject(parent), m_parent(parent) {
  setObjectName(QStringLiteral("ExchangeFileDialog"));
}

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

void ExchangeFileDialog::SetNextFileName(const QString& fileName) {
  m_hasNext = true;
  m_next = fileName;
}

QString ExchangeFileDialog::AskOpenFile(const QString& title, const QString& folder, Kind kind) {
  m_lastTitle = title;
  m_lastFolder = folder;
  m_lastNameFilter = NameFilters().at(static_cast<int>(kind) - 1);
  if (m_hasNext) {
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
