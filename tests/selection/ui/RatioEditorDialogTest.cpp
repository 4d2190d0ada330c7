// The ratio editor: track bar ends, label panels, tabs, renaming through MemoItemsEditor and OK.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/FileIo.h"
#include "platform/ShiftJis.h"
#include "selection/RatioFile.h"
#include "selection/ui/MemoItemsEditor.h"
#include "selection/ui/RatioEditorDialog.h"

using namespace kv;

// Works the dialog through its child widgets, which are looked up by object name; renaming one in
// the dialog makes findChild return null here.
class RatioEditorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void editsAWeightRenamesAndSaves() {
    QTemporaryDir dir;
    ProgramContext context;
    context.DataDir = dir.path().toStdString();
    MakeFolders(context.DataDir / "Data");
    context.RatioList.Assign(DefaultRatioLines());
    // The editor opens on the first selected logic, so index 2 shows as number 3 in the box.
    context.RatioSelection = {2, 0, 1};
    MemoItemsEditor itemEdit;
    RatioEditorDialog editor(context, itemEdit);
    editor.Start();

    auto* bar1 = editor.findChild<QSlider*>(QStringLiteral("WeightBar1"));
    auto* box1 = editor.findChild<QLineEdit*>(QStringLiteral("WeightBox1"));
    auto* bar2 = editor.findChild<QSlider*>(QStringLiteral("WeightBar2"));
    auto* box2 = editor.findChild<QLineEdit*>(QStringLiteral("WeightBox2"));
    auto* panel2 = editor.findChild<QPushButton*>(QStringLiteral("WeightPanel2"));
    auto* tabs = editor.findChild<QTabBar*>(QStringLiteral("RatioTabs"));
    auto* logicBox = editor.findChild<QComboBox*>(QStringLiteral("LogicBox"));
    QCOMPARE(tabs->count(), 9);
    QCOMPARE(tabs->tabText(8), QStringLiteral("補正値"));
    QCOMPARE(logicBox->currentText(), QStringLiteral("予想ロジック 3"));
    QCOMPARE(panel2->text(), QStringLiteral("前週"));
    // The bar runs 20 above the weight it stands for: position 0 is -20, 20 is 0 and 120 is 100.
    QCOMPARE(bar1->value(), 20);
    QCOMPARE(box1->text(), QStringLiteral("0"));

    bar1->setValue(0);
    QCOMPARE(box1->text(), QStringLiteral("-20"));
    bar1->setValue(120);
    QCOMPARE(box1->text(), QStringLiteral("100"));
    // Position 50 gives a weight of 30, so the 0 seen after the click shows that the label panel
    // resets its weight.
    bar2->setValue(50);
    QTest::mouseClick(panel2, Qt::LeftButton);
    QCOMPARE(box2->text(), QStringLiteral("0"));

    // The same bars and boxes serve each tab checked here, so box 1 now shows another field and no
    // longer the 100 entered before.
    tabs->setCurrentIndex(3);
    QCOMPARE(panel2->text(), QStringLiteral("Max"));
    QCOMPARE(box1->text(), QStringLiteral("0"));
    // Position 30 is a weight of 10, checked as Weights[10] after OK.
    bar2->setValue(30);  // early-pace Max: field 11

    // Has to be queued before the signal below, whose handler does not return until the item
    // editor is closed.
    QTimer::singleShot(0, [&itemEdit] {
      itemEdit.SetItem(QStringLiteral("先行型"), {QStringLiteral(" 逃げ　有利 "), QString()});
      itemEdit.accept();
    });
    // Emitted directly, so no real right click is needed.
    emit logicBox->customContextMenuRequested(QPoint(2, 2));
    QCOMPARE(logicBox->itemText(2), QStringLiteral("先行型"));

    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    const auto logic = RatioAt(context.RatioList, 2);
    QVERIFY(logic.has_value());
    // The 100 was entered before the tab changed and must survive the switch.
    QCOMPARE(logic->Weights[0], 100);
    QCOMPARE(logic->Weights[10], 10);
    QCOMPARE(QString::fromStdString(SjisToUtf8(logic->Name)), QStringLiteral("先行型"));
    // Both the plain and the full-width spaces are gone from the memo, and the empty second item
    // is not stored.
    QCOMPARE(logic->Memo, (std::vector<std::string>{Utf8ToSjis("逃げ有利")}));
    const auto saved = ReadFileBytes(RatioFile(context.DataDir));
    QVERIFY(saved.has_value());
    // The saved file must hold the same line that the list in memory gives.
    QVERIFY(saved->find(RatioLineOf(*logic)) != std::string::npos);
  }

  void cancelKeepsTheList() {
    ProgramContext context;
    context.RatioList.Assign(DefaultRatioLines());
    MemoItemsEditor itemEdit;
    RatioEditorDialog editor(context, itemEdit);
    editor.Start();
    // Moves the weight from 0 to 60, so there is an edit for Cancel to drop.
    editor.findChild<QSlider*>(QStringLiteral("WeightBar1"))->setValue(80);
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
    QCOMPARE(context.RatioList.Lines(), DefaultRatioLines());
  }
};

QTEST_MAIN(RatioEditorDialogTest)
#include "RatioEditorDialogTest.moc"
