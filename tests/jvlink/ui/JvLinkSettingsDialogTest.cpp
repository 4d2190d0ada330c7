/*
 * Drives the settings dialog as a user would, through its named child widgets, and checks what
 * ends up in an in-memory settings store. A test seeds or leaves empty the source-folder setting,
 * builds the dialog on that store, clicks buttons, then reads the setting back. The last test goes
 * through the link instead, so the folder has to travel from the modal dialog to what the link
 * reports as its source.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "jvlink/FolderJvLink.h"
#include "jvlink/ui/JvLinkSettingsDialog.h"

namespace kv {

class JvLinkSettingsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheStoredFolder() {
    MemorySettingsStore settings;
    settings.Write(kJvLinkSourceSetting, "/srv/jvdata");
    JvLinkSettingsDialog dialog(settings, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("JV-Link設定"));
    QCOMPARE(Field(dialog)->text(), QStringLiteral("/srv/jvdata"));
  }

  void BrowseAndOkStoreTheChosenFolder() {
    QTemporaryDir folder;
    MemorySettingsStore settings;
    JvLinkSettingsDialog dialog(settings, nullptr);
    // Answers the browse button at once, so no picker waits for input. The lambda holds `folder`
    // by reference, which works because `folder` is declared before the dialog and outlives it.
    dialog.SetFolderChooser([&](QWidget*, const QString&) { return folder.path(); });
    QTest::mouseClick(Button(dialog, "browse"), Qt::LeftButton);
    QCOMPARE(Field(dialog)->text(), folder.path());
    QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(settings.Read(kJvLinkSourceSetting).value_or("")),
             QDir(folder.path()).absolutePath());
  }

  void RefusesAMissingFolderAndCancelStoresNothing() {
    MemorySettingsStore settings;
    settings.Write(kJvLinkSourceSetting, "/old");
    JvLinkSettingsDialog dialog(settings, nullptr);
    // Without this the isVisible() check below would fail even if OK had correctly kept the dialog
    // open.
    dialog.show();
    Field(dialog)->setText(QStringLiteral("/no/such/folder/for/kelvane"));
    QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("problem"))->text(),
             QStringLiteral("フォルダが見つかりません"));
    QTest::mouseClick(Button(dialog, "cancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(settings.Read(kJvLinkSourceSetting).value_or(""), std::string("/old"));
  }

  // The installed dialog is what JVSetUIProperties shows; its choice reaches the link.
  void JvSetUIPropertiesShowsTheDialog() {
    QTemporaryDir folder, data;
    MemorySettingsStore settings;
    FolderJvLink link(settings, JvCacheFolder(data.path().toStdString()));
    QCOMPARE(link.JVInit("1234/5678/KELV/Ver1.20"), 0);
    InstallJvLinkSettingsDialog(link, settings, nullptr);
    // Must be queued before JVSetUIProperties, which blocks in the modal dialog. The timer fires
    // inside that dialog's event loop, and the OK click ends the loop so the call can return.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<JvLinkSettingsDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      Field(*dialog)->setText(folder.path());
      QTest::mouseClick(Button(*dialog, "ok"), Qt::LeftButton);
    });
    QCOMPARE(link.JVSetUIProperties(), 0);
    QCOMPARE(QString::fromStdString(link.SourceFolder().string()),
             QDir(folder.path()).absolutePath());
  }

 private:
  // Looks up by object name, so renaming the widget in the dialog makes this return null and the
  // callers dereference it.
  static QLineEdit* Field(JvLinkSettingsDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QStringLiteral("sourceFolder"));
  }
  static QPushButton* Button(JvLinkSettingsDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
  }
};

}  // namespace kv

QTEST_MAIN(kv::JvLinkSettingsDialogTest)
#include "JvLinkSettingsDialogTest.moc"
