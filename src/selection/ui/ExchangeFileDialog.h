#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace kv {

class MainFrame;

// The one open-file dialog of the main window that serves the filter, parameter and ratio
// imports. Its filter list is "フィルター|*Filter.txt|パラメーター|*Param.txt|係数|*Ratio.txt";
// an import chooses its entry by index (1 filters, 2 parameters, 3 ratios). Owned by the main
// window as its child "ExchangeFileDialog"; tests hand it the next answer instead of a person.
class ExchangeFileDialog : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Filter = 1, Param = 2, Ratio = 3 };

  // The main window's dialog, created on first use.
  static ExchangeFileDialog& Of(MainFrame& main);

  // Asks for a file in `folder` under `title` with the kind's entry chosen; an empty text when
  // the user cancels.
  QString AskOpenFile(const QString& title, const QString& folder, Kind kind);

  // The three entries, as the dialog offers them.
  static QStringList NameFilters();

  // Asks (modal "確認", object name "EmptyImportQuestion") before a file without a line, `file`,
  // takes the place of the user's filters, parameters or logics: true for "インポート", false for
  // "キャンセル", the default.
  bool ConfirmEmptyImport(const QString& file, Kind kind);
  // The question's text.
  static QString EmptyImportQuestion(const QString& file, Kind kind);

  // Tests: the next AskOpenFile answers `fileName` (empty: cancelled) without showing anything,
  // and remembers what it was asked.
  void SetNextFileName(const QString& fileName);
  QString LastTitle() const { return m_lastTitle; }
  QString LastFolder() const { return m_lastFolder; }
  QString LastNameFilter() const { return m_lastNameFilter; }

 private:
  explicit ExchangeFileDialog(QWidget* parent);

  QWidget* m_parent;
  bool m_hasNext = false;
  QString m_next;
  QString m_lastTitle;
  QString m_lastFolder;
  QString m_lastNameFilter;
};

}  // namespace kv
