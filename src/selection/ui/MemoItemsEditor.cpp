/*
 * A small modal form for a name and a multi-line memo. The caller fills it with SetItem, runs it,
 * and reads Name and MemoLines if it was accepted; the texts stay in the boxes after a cancel too.
 */
#include "selection/ui/MemoItemsEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "selection/ui/OkCancelRow.h"

namespace kv {

MemoItemsEditor::MemoItemsEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TItemEdit"));
  setWindowTitle(QStringLiteral("項目名の変更"));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("項目名"), this));
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("NameBox"));
  column->addWidget(m_name);
  column->addWidget(new QLabel(QStringLiteral("メモ"), this));
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("MemoBox"));
  m_memo->setMinimumSize(260, 120);
  column->addWidget(m_memo);
  column->addLayout(OkCancelRow(this));
}

void MemoItemsEditor::SetItem(const QString& name, const QStringList& memo) {
  m_name->setText(name);
  m_memo->setPlainText(memo.join(QLatin1Char('\n')));
}

QString MemoItemsEditor::Name() const { return m_name->text(); }

// Empty lines are kept: "a", a blank line and "b" give three entries, and an empty box gives one
// empty string, not an empty list.
QStringList MemoItemsEditor::MemoLines() const {
  return m_memo->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace kv
