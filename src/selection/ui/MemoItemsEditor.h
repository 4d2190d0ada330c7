#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

namespace kv {

// `MemoItemsEditor` ("項目名の変更"): a logic's name and its memo items, one per line, for the
// ratio editor. It only edits the texts; the editor decides what OK changes.
class MemoItemsEditor : public QDialog {
  Q_OBJECT
 public:
  explicit MemoItemsEditor(QWidget* parent = nullptr);
  void SetItem(const QString& name, const QStringList& memo);
  QString Name() const;
  QStringList MemoLines() const;

 private:
  QLineEdit* m_name;
  QPlainTextEdit* m_memo;
};

}  // namespace kv
