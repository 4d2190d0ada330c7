// The filter editor by its object names: the combo chain from RecordTimeList, typing bounds with
// their colours, registering, showing a key's filters again, stepping and deleting.

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/FileIo.h"
#include "selection/FilterFile.h"
#include "selection/ui/FilterEditorDialog.h"
#include "store/LineFile.h"

using namespace kv;

// Drives the editor as a user would, through its combo boxes, bound boxes and buttons, and checks
// both the screen state and the saved file. The combo boxes form a chain in which a choice fills
// and enables the next box, and the last choice opens the bound boxes and loads the filters stored
// for that key. Typed bounds are checked on each change and decide whether the register button is
// enabled. The tests therefore have to pick a complete key first, and init() gives each of them a
// new folder, context and dialog.
class FilterEditorDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void comboChainOffersTheRecordTimeLayouts();
  void boundsColourTheirLabelsAndGateRegistering();
  void registeredFilterIsShownAgainAndDeleted();

 private:
  template <class T>
  T* Find(const QString& name) {
    T* child = m_dialog->findChild<T*>(name);
    // qFatal ends the program, so callers can use the result without a null check, and a renamed
    // widget is reported by name.
    if (child == nullptr) qFatal("no child %s", qPrintable(name));
    return child;
  }
  // The object name is the side followed by the item number, so "Upper" and 3 find the box Upper3,
  // and "Lower" and 15 find Lower15.
  QLineEdit* Box(const char* side, int item) {
    return Find<QLineEdit>(QLatin1String(side) + QString::number(item));
  }
  bool Enabled(const char* button) { return Find<QPushButton>(QLatin1String(button))->isEnabled(); }
  void Choose(const char* combo, const QString& label);
  void ChooseTokyo2400();
  static QColor Background(QWidget* widget, QPalette::ColorRole role) {
    return widget->palette().color(role);
  }

  std::unique_ptr<QTemporaryDir> m_dir;
  ProgramContext m_context;
  // Declared last and so destroyed first, before the context and the folder it was built on.
  std::unique_ptr<FilterEditorDialog> m_dialog;
};

void FilterEditorDialogTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_context = ProgramContext{};
  m_context.DataDir = m_dir->path().toStdString();
  MakeFolders(m_context.StorePath());
  // The text before the equals sign is course, distance and track code: 05240011 is course 05,
  // 2400 metres, track 11. The five lines name two courses, with turf and dirt at 東京, and turf in
  // two distances at 新潟.
  m_context.RecordTimeList.Assign(
      {"05240011=2203", "05160023=1345", "04160012=1313", "04120011=1076", "04180024=1500"});
  m_dialog = std::make_unique<FilterEditorDialog>(m_context);
  m_dialog->show();
}

void FilterEditorDialogTest::Choose(const char* combo, const QString& label) {
  auto* box = Find<QComboBox>(QLatin1String(combo));
  QVERIFY(box->isEnabled());
  // findText gives -1 for a label that is not offered, and the check then reports that label.
  const int index = box->findText(label);
  QVERIFY2(index >= 0, qPrintable(label));
  box->setCurrentIndex(index);
}

// The order matters, since a box stays disabled until the one before it has a choice and Choose()
// insists on an enabled box.
void FilterEditorDialogTest::ChooseTokyo2400() {
  Choose("ComboCourse", QStringLiteral("東京"));
  Choose("ComboSurface", QStringLiteral("芝"));
  Choose("ComboDistance", QStringLiteral("2400m"));
  Choose("ComboRaceType", QStringLiteral("サラ系3歳以上"));
  Choose("ComboCondition", QStringLiteral("500万下"));
}

void FilterEditorDialogTest::comboChainOffersTheRecordTimeLayouts() {
  QCOMPARE(m_dialog->windowTitle(), QStringLiteral("ユーザーフィルターの設定"));
  auto* course = Find<QComboBox>(QStringLiteral("ComboCourse"));
  // Five lines but two courses, so repeats are merged. 新潟 (04) comes first although a line of 東京
  // (05) leads the list.
  QCOMPARE(course->count(), 2);
  QCOMPARE(course->itemText(0), QStringLiteral("新潟"));
  // Nothing is chosen in advance, which is why the boxes after it are still disabled.
  QCOMPARE(course->currentIndex(), -1);
  QVERIFY(!Find<QComboBox>(QStringLiteral("ComboSurface"))->isEnabled());
  QVERIFY(!Box("Lower", 0)->isEnabled());

  Choose("ComboCourse", QStringLiteral("新潟"));
  auto* surface = Find<QComboBox>(QStringLiteral("ComboSurface"));
  QCOMPARE(surface->count(), 1);  // 04180024 is not a dirt layout of 新潟
  Choose("ComboSurface", QStringLiteral("芝"));
  auto* distance = Find<QComboBox>(QStringLiteral("ComboDistance"));
  // Tracks 11 and 12 both count as turf, so the 1200 and the 1600 line both land here. Track 12
  // adds the （外） to the label.
  QCOMPARE(distance->count(), 2);
  QCOMPARE(distance->itemText(1), QStringLiteral("1600m（外）"));

  // Choosing an earlier box again empties and disables everything after it.
  Choose("ComboDistance", QStringLiteral("1200m"));
  Choose("ComboCourse", QStringLiteral("東京"));
  QVERIFY(!distance->isEnabled());
  QCOMPARE(distance->count(), 0);
  // The box after the changed one is filled again at once, now for 東京 with its turf and dirt
  // lines, while the boxes further on wait empty.
  QCOMPARE(surface->count(), 2);
  QCOMPARE(surface->itemText(1), QStringLiteral("ダート"));

  ChooseTokyo2400();
  // A complete key opens the bound boxes. Registering still needs a bound, and deleting needs a
  // stored filter.
  QVERIFY(Box("Lower", 0)->isEnabled());
  QVERIFY(!Enabled("ButtonRegister"));
  QVERIFY(!Enabled("ButtonDelete"));
}

void FilterEditorDialogTest::boundsColourTheirLabelsAndGateRegistering() {
  ChooseTokyo2400();
  const QColor red(255, 0, 0);
  // The digits go in one by one and are judged as they arrive. 451 is one above the highest value
  // of item 3.
  QTest::keyClicks(Box("Upper", 3), QStringLiteral("451"));
  QCOMPARE(Background(Find<QLabel>(QStringLiteral("Name3")), QPalette::Window), red);
  QVERIFY(!Enabled("ButtonRegister"));
  // Backspace leaves 45 and the added 0 makes 450, the highest value still accepted.
  QTest::keyClick(Box("Upper", 3), Qt::Key_Backspace);
  QTest::keyClicks(Box("Upper", 3), QStringLiteral("0"));  // 450
  QVERIFY(Background(Find<QLabel>(QStringLiteral("Name3")), QPalette::Window) != red);
  // A filled box gets its own colour and its empty partner stays white. One bound alone is enough
  // to register.
  QCOMPARE(Background(Box("Upper", 3), QPalette::Base), QColor(127, 217, 223));
  QCOMPARE(Background(Box("Lower", 3), QPalette::Base), QColor(Qt::white));
  QVERIFY(Enabled("ButtonRegister"));

  // 5 to 3 is a range the wrong way round, which colours the Order label and not the Name label
  // used for a value out of range. Adding a 0 makes it 5 to 30, which is in order.
  QTest::keyClicks(Box("Lower", 15), QStringLiteral("5"));
  QTest::keyClicks(Box("Upper", 15), QStringLiteral("3"));
  QCOMPARE(Background(Find<QLabel>(QStringLiteral("Order15")), QPalette::Window), red);
  QVERIFY(!Enabled("ButtonRegister"));
  QTest::keyClicks(Box("Upper", 15), QStringLiteral("0"));  // 30
  QVERIFY(Enabled("ButtonRegister"));

  // Enter in a bound box only moves the focus to "登録"; nothing is saved until it is pressed.
  m_dialog->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
  // The main Enter key and the one on the number pad have different key codes, so both are tried.
  // The dialog must stay open as well, since Enter in a dialog can otherwise press its default
  // button.
  for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    Box("Upper", 15)->setFocus();
    QTest::keyClick(Box("Upper", 15), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), Find<QPushButton>(QStringLiteral("ButtonRegister")));
    QVERIFY(!std::filesystem::exists(FilterFilePath(m_context)));
    QVERIFY(m_dialog->isVisible());
  }

  QTest::keyClicks(Box("Lower", 1), QStringLiteral("x17"));  // letters are not taken
  QCOMPARE(Box("Lower", 1)->text(), QStringLiteral("17"));
  QVERIFY(!Enabled("ButtonRegister"));
  Find<QPushButton>(QStringLiteral("ButtonClear"))->click();
  QCOMPARE(Box("Upper", 3)->text(), QString());
  // An empty form cannot be registered even though no bound is wrong.
  QVERIFY(!Enabled("ButtonRegister"));
}

void FilterEditorDialogTest::registeredFilterIsShownAgainAndDeleted() {
  const std::filesystem::path file = FilterFilePath(m_context);
  ChooseTokyo2400();
  QTest::keyClicks(Box("Lower", 2), QStringLiteral("1"));
  QTest::keyClicks(Box("Upper", 2), QStringLiteral("4"));
  Find<QRadioButton>(QStringLiteral("CategoryB"))->click();  // a category choice empties the boxes
  QCOMPARE(Box("Lower", 2)->text(), QString());
  QTest::keyClicks(Box("Lower", 2), QStringLiteral("1"));
  QTest::keyClicks(Box("Upper", 2), QStringLiteral("4"));
  Find<QPushButton>(QStringLiteral("ButtonRegister"))->click();
  // Saving switches the button off until a box changes, so the same entry is not saved twice by a
  // second press. One filter alone also leaves nothing to step to.
  QVERIFY(!Enabled("ButtonRegister"));
  QVERIFY(!Enabled("ButtonNext"));
  QVERIFY(!Enabled("ButtonPrevious"));

  // Changing a box after saving and registering again adds a second filter to the same key instead
  // of replacing the first.
  QTest::keyClicks(Box("Upper", 33), QStringLiteral("950"));
  Find<QPushButton>(QStringLiteral("ButtonRegister"))->click();
  QVERIFY(Enabled("ButtonPrevious"));
  const auto lines = SplitLines(*ReadFileBytes(file));
  QCOMPARE(lines.size(), size_t{2});
  // The 14 characters of the key are followed by the category digit, which is 1 for B.
  QCOMPARE(QString::fromStdString(lines[0].substr(0, 15)), QStringLiteral("052400111300051"));
  // Item 2 has one digit for each bound, so 1 and 4 are stored as "14".
  QCOMPARE(QString::fromStdString(lines[0].substr(23, 2)), QStringLiteral("14"));
  QCOMPARE(QString::fromStdString(lines[1].substr(242)), QStringLiteral("00000950"));

  // Shown again: the first filter of the key, only its two boxes filled.
  m_dialog->hide();
  m_dialog->show();
  ChooseTokyo2400();
  QCOMPARE(Box("Lower", 2)->text(), QStringLiteral("1"));
  QCOMPARE(Box("Upper", 2)->text(), QStringLiteral("4"));
  QCOMPARE(Box("Upper", 33)->text(), QString());
  QCOMPARE(Background(Box("Lower", 2), QPalette::Base), QColor(127, 217, 223));
  // The category comes back from the stored line as well, not just the bounds.
  QVERIFY(Find<QRadioButton>(QStringLiteral("CategoryB"))->isChecked());
  QVERIFY(Enabled("ButtonNext"));
  QVERIFY(!Enabled("ButtonPrevious"));
  QVERIFY(Enabled("ButtonDelete"));
  Find<QPushButton>(QStringLiteral("ButtonNext"))->click();
  QCOMPARE(Box("Upper", 33)->text(), QStringLiteral("950"));
  QVERIFY(!Enabled("ButtonNext"));

  Find<QPushButton>(QStringLiteral("ButtonDelete"))->click();  // the last: the one before shows
  QCOMPARE(Box("Lower", 2)->text(), QStringLiteral("1"));
  Find<QPushButton>(QStringLiteral("ButtonDelete"))->click();  // none left
  QCOMPARE(Box("Lower", 2)->text(), QString());
  // With no filter left for the key, both radio groups return to their first choices.
  QVERIFY(Find<QRadioButton>(QStringLiteral("CategoryA"))->isChecked());
  QVERIFY(Find<QRadioButton>(QStringLiteral("ClassSame"))->isChecked());
  QVERIFY(!Enabled("ButtonDelete"));
  QVERIFY(!Enabled("ButtonNext"));
  // The file itself remains and holds no lines.
  QVERIFY(SplitLines(*ReadFileBytes(file)).empty());
}

QTEST_MAIN(FilterEditorDialogTest)
#include "FilterEditorDialogTest.moc"
