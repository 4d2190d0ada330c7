// Qt's own dialogs speak Japanese once the program has loaded Debian's translation of them.

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "base/ui/QtTranslations.h"

class QtTranslationsTest : public QObject {
  Q_OBJECT
 private slots:
  void standardButtonsAndFileDialogTextsAreJapanese() {
    // Has to come before the button box is made, which takes its texts from the translation loaded
    // by then.
    QVERIFY(kv::UseJapaneseQtTexts(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // Looks the text up as the file dialog does. A missing translation gives the English source
    // back, which the next check catches.
    const QString replace = QCoreApplication::translate(
        "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    QVERIFY(!replace.contains(QStringLiteral("already exists")));
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
