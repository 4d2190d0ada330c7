// The record time table editor over a store's record.dat and Furlong.dat: switching tables,
// choosing and editing cells by mouse and keyboard, "OK" and "Cancel", and its menu wiring.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/MainWindow.h"
#include "platform/FileIo.h"
#include "position/PackedDigits.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/ui/RecordTimeEditor.h"

using namespace kv;
using Lines = std::vector<std::string>;

namespace {

// Rows: 1 160011, 2 160012, 3 180017 (turf), 4 210023 (dirt).
const Lines kRecords = {"04160012=1330", "04180017=1450", "05160011=1320", "05210023=2090",
                        "06180017=1460"};
// 09200017 has no record; 05210023 and 04160012 have no standard.
const Lines kStandards = {"05160011=347354", "04180017=350360", "06180017=355365",
                          "09200017=360370"};

}  // namespace

// Tests drive a real editor through its named child widgets and read the outcome from the grid,
// the context or the files. Columns 1 to 10 stand for the courses and rows for the layouts, so the
// key 05160011 belongs to column 5 in the row labelled 160011. The helpers take the column before
// the row, the reverse of Qt's own order.
class RecordTimeEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void recordTableFirstThenStandards();
  void typingThreeDigitsAndUpdatingStoresThem();
  void enterOnUpdateCommits();
  void choosingAnotherCellRestoresTheFirst();
  void okWritesOneStandardPerRecordLayout();
  void cancelDiscardsEdits();
  void switchingTablesEndsAnEdit();
  void okIsDisabledWhileEditing();
  void recordCommandOpensTheEditor();

 private:
  // The editor gets no parent, so the returned pointer is its only owner. Tests hold it in a local
  // variable, which destroys it before cleanup() removes the store folder.
  std::unique_ptr<RecordTimeEditor> OpenEditor() {
    return std::make_unique<RecordTimeEditor>(m_context, nullptr);
  }
  template <class T>
  static T* Find(QObject* parent, const char* name) {
    // A child has to match in both object name and widget type, so a renamed widget and one of
    // another class both end in the qFatal below.
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    // Stopping the program here names the missing widget; a null return would be dereferenced by
    // the callers, none of which checks it.
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }
  static void ClickCell(RecordTimeEditor& editor, int column, int row) {
    auto* grid = Find<QTableWidget>(&editor, "StringGrid1");
    // Scrolling comes first because visualRect gives viewport coordinates, and a cell outside the
    // visible part would put the click where no cell receives it.
    grid->scrollToItem(grid->item(row, column));
    // The click goes to the viewport, not to the table widget, because item views take their mouse
    // events there.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
  }
  static QString Shown(RecordTimeEditor& editor, int column, int row) {
    // This is the raw item text, such as "210023" or "1450*", not the label or blank that the cell
    // style may draw in its place. The cell must have an item, since a null one is not checked
    // for.
    return Find<QTableWidget>(&editor, "StringGrid1")->item(row, column)->text();
  }
  Lines StoredStandards() {
    NameValueList list;
    // A new RecordTimes reads the file again, so the result shows what is on disk and not what the
    // editor or m_context holds in memory.
    RecordTimes(m_context).LoadFurlongStd(list, FurlongStdFile(m_context));
    return list.Lines();
  }

  std::unique_ptr<QTemporaryDir> m_dir;
  ProgramContext m_context;
};

// Qt Test runs init() before and cleanup() after each test slot, so edits written by one test
// cannot reach the next.
void RecordTimeEditorTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  // The test object is shared by all slots, so the context is reset; otherwise a FurlongStdList
  // filled by an earlier "OK" would still be there.
  m_context = ProgramContext{};
  // The folder has to be set before the calls below, which derive their paths from this context.
  m_context.DataDir = m_dir->path().toStdString();
  MakeFolders(m_context.StorePath());
  std::string records;
  for (const auto& entry : kRecords) {
    // Position 8 is the "=", which is left out before packing: "04160012=1330" becomes the twelve
    // digits 041600121330. The entries follow each other without a separator.
    records += PackDigits(entry.substr(0, 8) + entry.substr(9));
  }
  WriteFileAtomically(RecordTimeFile(m_context), records);
  RecordTimes(m_context).SaveFurlongStd(FurlongStdFile(m_context), NameValueList(kStandards));
}

// Destroying the QTemporaryDir deletes the folder with everything written into it.
void RecordTimeEditorTest::cleanup() { m_dir.reset(); }

void RecordTimeEditorTest::recordTableFirstThenStandards() {
  auto editor = OpenEditor();
  auto* grid = Find<QTableWidget>(editor.get(), "StringGrid1");
  QVERIFY(Find<QToolButton>(editor.get(), "SBRecord")->isChecked());
  QCOMPARE(editor->windowTitle(), QStringLiteral("レコードタイム一覧"));
  // One label column and ten course columns.
  QCOMPARE(grid->columnCount(), 11);
  // One heading row and the four layouts of kRecords. 09200017 exists only among the standards and
  // adds no row.
  QCOMPARE(grid->rowCount(), 5);
  // At least 72 pixels, and as wide as the widest label in the font in use needs.
  QVERIFY(grid->columnWidth(0) >= 72);
  QVERIFY(grid->columnWidth(0) >=
          grid->fontMetrics().horizontalAdvance(QStringLiteral("芝1600外(左)")) + 4);
  QCOMPARE(grid->columnWidth(10), 35);
  QCOMPARE(grid->rowHeight(1), 18);
  QCOMPARE(Shown(*editor, 0, 4), QStringLiteral("210023"));
  QCOMPARE(Shown(*editor, 5, 4), QStringLiteral("2090"));
  // Column 4, row 3 is 04180017. Its value 1450 is kept in the cell with a "*" behind it, the mark
  // of a layout that this course does not have.
  QCOMPARE(Shown(*editor, 4, 3), QStringLiteral("1450*"));

  // The record table cannot be edited.
  ClickCell(*editor, 5, 1);
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("1320"));
  QVERIFY(!Find<QLineEdit>(editor.get(), "Edit1")->isEnabled());

  // A standard is six digits, the first three for this table and the last three for SBAgari:
  // 347354 shows as 347 here, while 355365 shows as 365 in the other table.
  Find<QToolButton>(editor.get(), "SBTen")->click();
  QCOMPARE(editor->windowTitle(), QStringLiteral("基準 テン ３Ｆタイム一覧"));
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("347"));
  QCOMPARE(Shown(*editor, 5, 4), QString());  // a record but no standard: no record time shown
  QCOMPARE(Shown(*editor, 4, 3), QStringLiteral("350*"));
  Find<QToolButton>(editor.get(), "SBAgari")->click();
  QCOMPARE(editor->windowTitle(), QStringLiteral("基準上がり３Ｆタイム一覧"));
  QCOMPARE(Shown(*editor, 6, 3), QStringLiteral("365"));
  // The table buttons exclude each other, so checking one releases the one before.
  QVERIFY(!Find<QToolButton>(editor.get(), "SBTen")->isChecked());

  // A marked 新潟 cell cannot be chosen.
  ClickCell(*editor, 4, 3);
  QCOMPARE(Shown(*editor, 4, 3), QStringLiteral("360*"));
  QVERIFY(!Find<QLineEdit>(editor.get(), "Edit1")->isEnabled());
}

void RecordTimeEditorTest::typingThreeDigitsAndUpdatingStoresThem() {
  auto editor = OpenEditor();
  auto* field = Find<QLineEdit>(editor.get(), "Edit1");
  auto* save = Find<QPushButton>(editor.get(), "SaveButton");
  Find<QToolButton>(editor.get(), "SBTen")->click();
  ClickCell(*editor, 5, 1);
  // While a cell is being edited it holds "999" as a placeholder; its earlier text 347 is kept
  // aside.
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("999"));
  QVERIFY(field->isEnabled());
  // The dialog is not shown in this test. QWidget::focusWidget() still reports the child that last
  // asked for the focus, so no active window is needed.
  QCOMPARE(editor->focusWidget(), field);

  // The letter is refused and the digits around it are kept, which leaves two characters, one too
  // few to enable the update button.
  QTest::keyClicks(field, QStringLiteral("3a5"));
  QCOMPARE(field->text(), QStringLiteral("35"));
  QVERIFY(!save->isEnabled());
  // The third digit both enables the update button and moves the focus to it, so the value can be
  // committed without the mouse.
  QTest::keyClicks(field, QStringLiteral("1"));
  QVERIFY(save->isEnabled());
  QCOMPARE(editor->focusWidget(), save);
  // Once full the field takes no key at all, not even backspace.
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, QStringLiteral("7"));
  QCOMPARE(field->text(), QStringLiteral("351"));

  QTest::mouseClick(save, Qt::LeftButton);
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("351"));
  QVERIFY(!field->isEnabled());
  QCOMPARE(field->text(), QString());
  QVERIFY(!save->isEnabled());
  // The early list is rebuilt from the grid: the marked 新潟 value and 09200017, which has no
  // row, are gone.
  QCOMPARE(editor->EarlyList().Lines(), (Lines{"05160011=351", "06180017=355"}));

  // "999" puts the cell's earlier text back.
  ClickCell(*editor, 6, 3);
  QTest::keyClicks(field, QStringLiteral("999"));
  QTest::mouseClick(save, Qt::LeftButton);
  QCOMPARE(Shown(*editor, 6, 3), QStringLiteral("355"));
}

void RecordTimeEditorTest::enterOnUpdateCommits() {
  auto editor = OpenEditor();
  // The dialog must be visible before the key press, or the isVisible() check at the end could not
  // tell whether Return closed it.
  editor->show();
  Find<QToolButton>(editor.get(), "SBTen")->click();
  ClickCell(*editor, 6, 3);
  QTest::keyClicks(Find<QLineEdit>(editor.get(), "Edit1"), QStringLiteral("362"));
  QCOMPARE(editor->focusWidget(), Find<QPushButton>(editor.get(), "SaveButton"));
  // After the third digit the focus is on SaveButton, so Return goes there and 362 replaces 355 in
  // the cell.
  QTest::keyClick(editor->focusWidget(), Qt::Key_Return);
  QCOMPARE(Shown(*editor, 6, 3), QStringLiteral("362"));
  QVERIFY(editor->isVisible());  // Enter commits the cell, it does not close the dialog
}

void RecordTimeEditorTest::choosingAnotherCellRestoresTheFirst() {
  auto editor = OpenEditor();
  Find<QToolButton>(editor.get(), "SBAgari")->click();
  ClickCell(*editor, 5, 1);
  // Two digits leave the edit unfinished. Choosing the next cell then drops them, puts 354 back in
  // the first cell and empties the field.
  QTest::keyClicks(Find<QLineEdit>(editor.get(), "Edit1"), QStringLiteral("12"));
  ClickCell(*editor, 6, 3);
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("354"));
  QCOMPARE(Shown(*editor, 6, 3), QStringLiteral("999"));
  QCOMPARE(Find<QLineEdit>(editor.get(), "Edit1")->text(), QString());
}

void RecordTimeEditorTest::okWritesOneStandardPerRecordLayout() {
  auto editor = OpenEditor();
  Find<QToolButton>(editor.get(), "SBAgari")->click();
  ClickCell(*editor, 5, 1);
  QTest::keyClicks(Find<QLineEdit>(editor.get(), "Edit1"), QStringLiteral("340"));
  QTest::mouseClick(Find<QPushButton>(editor.get(), "SaveButton"), Qt::LeftButton);
  editor->show();
  QTest::mouseClick(Find<QPushButton>(editor.get(), "OKButton"), Qt::LeftButton);

  QCOMPARE(editor->result(), int(QDialog::Accepted));
  // Record order; 09200017 (no record) is gone; layouts without a standard get "000"; the
  // rebuilt late list no longer holds the marked 新潟 value.
  const Lines expected = {"04160012=000000", "04180017=350000", "05160011=347340",
                          "05210023=000000", "06180017=355365"};
  QCOMPARE(StoredStandards(), expected);
  // "OK" updates the list in the context as well as the file, so the two must agree.
  QCOMPARE(m_context.FurlongStdList.Lines(), expected);
}

void RecordTimeEditorTest::cancelDiscardsEdits() {
  auto editor = OpenEditor();
  Find<QToolButton>(editor.get(), "SBTen")->click();
  ClickCell(*editor, 5, 1);
  QTest::keyClicks(Find<QLineEdit>(editor.get(), "Edit1"), QStringLiteral("333"));
  // The edit is committed to the grid first, so "Cancel" has a finished change to discard and not
  // merely an open field.
  QTest::mouseClick(Find<QPushButton>(editor.get(), "SaveButton"), Qt::LeftButton);
  editor->show();
  QTest::mouseClick(Find<QPushButton>(editor.get(), "Button1"), Qt::LeftButton);
  QCOMPARE(editor->result(), int(QDialog::Rejected));
  // The untouched file still holds 09200017 and the late 360 of 04180017, both of which "OK" would
  // have dropped after an edit of that table.
  QCOMPARE(StoredStandards(), kStandards);
}

void RecordTimeEditorTest::switchingTablesEndsAnEdit() {
  auto editor = OpenEditor();
  auto* field = Find<QLineEdit>(editor.get(), "Edit1");
  Find<QToolButton>(editor.get(), "SBTen")->click();
  ClickCell(*editor, 5, 1);
  QTest::keyClicks(field, QStringLiteral("3"));
  // Switching with one digit typed drops the edit. The placeholder must not stay behind either,
  // which is why both tables are checked for their real values, 354 and 347.
  Find<QToolButton>(editor.get(), "SBAgari")->click();
  QVERIFY(!field->isEnabled());
  QCOMPARE(field->text(), QString());
  QVERIFY(!Find<QPushButton>(editor.get(), "SaveButton")->isEnabled());
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("354"));
  // Back on テン nothing was changed.
  Find<QToolButton>(editor.get(), "SBTen")->click();
  QCOMPARE(Shown(*editor, 5, 1), QStringLiteral("347"));
}

void RecordTimeEditorTest::okIsDisabledWhileEditing() {
  auto editor = OpenEditor();
  editor->show();
  editor->activateWindow();
  // Focus events reach widgets of an active window, and the state of "OK" follows the focus, so
  // the test waits for activation first.
  QVERIFY(QTest::qWaitForWindowActive(editor.get()));
  auto* ok = Find<QPushButton>(editor.get(), "OKButton");
  Find<QToolButton>(editor.get(), "SBTen")->click();
  ClickCell(*editor, 5, 1);
  QTRY_VERIFY(!ok->isEnabled());  // the edit field has the focus
  QTest::keyClicks(Find<QLineEdit>(editor.get(), "Edit1"), QStringLiteral("345"));
  QVERIFY(!ok->isEnabled());  // now "更新" has it
  // The grid is neither the edit field nor the update button. Moving the focus there enables "OK"
  // again, although 345 has been typed and not saved.
  Find<QTableWidget>(editor.get(), "StringGrid1")->setFocus();
  QTRY_VERIFY(ok->isEnabled());
}

void RecordTimeEditorTest::recordCommandOpensTheEditor() {
  auto settings = std::make_unique<MemorySettingsStore>();
  const std::filesystem::path root = m_dir->path().toStdString();
  MainWindow main(std::move(settings), root / "Documents/Kelvane", root);
  // The action T1 and the button ButtonRecord are checked after this call, which connects the
  // editor to the main window.
  InstallRecordTable(main);
  QVERIFY(main.Action(QStringLiteral("T1"))->isEnabled());
  QVERIFY(main.ToolButton(QStringLiteral("ButtonRecord"))->isEnabled());
  QString caption;
  QTimer answer;
  // The click below opens a modal dialog and does not return until it closes, so a timer has to
  // find and reject the dialog from inside its event loop. Ticks that come before the editor is up
  // find no match and do nothing.
  connect(&answer, &QTimer::timeout, [&] {
    if (auto* editor = qobject_cast<RecordTimeEditor*>(QApplication::activeModalWidget())) {
      caption = editor->windowTitle() + QString::number(editor->Grid().Rows());
      editor->reject();
    }
  });
  answer.start(5);
  QTest::mouseClick(main.ToolButton(QStringLiteral("ButtonRecord")), Qt::LeftButton);
  // The 5 is the row count, heading included, which shows that the editor read the records of this
  // store. Had no editor opened, the caption would be empty.
  QCOMPARE(caption, QStringLiteral("レコードタイム一覧5"));
}

// The macro supplies main() with a QApplication, which widgets need. As the Q_OBJECT class is
// defined in this .cpp file, the moc output is included after it.
QTEST_MAIN(RecordTimeEditorTest)
#include "RecordTimeEditorTest.moc"
