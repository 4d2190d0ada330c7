// The payout flash window: what a showing paints, the widening that stays, and the "速報" path
// that closes the delivery after the modal showing.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/Progress.h"
#include "base/qt/SystemLocale.h"
#include "base/ui/AppFont.h"
#include "card/ui/PayoutFlashBox.h"
#include "jvlink/JvLink.h"

using namespace kv;

namespace {

// The same key goes to offset 11 of the payout records and of the race line; its first eight
// digits are the date handed to Fill.
constexpr const char* kKey = "2019072010020211";

// A payout record of race kKey with seven quinella-place entries and one win entry.
std::string SevenWidePayout() {
  // The record has fixed positions, so each replace must put in exactly as many characters as it
  // takes out; a shorter or longer text would shift every field behind it, the closing CR LF
  // included.
  std::string record(719, ' ');
  record.replace(0, 3, "HR1");
  record.replace(717, 2, "\r\n");
  record.replace(11, 16, kKey);
  record.replace(102, 11, "05000000230");
  // Each entry is a four-digit pair and a nine-digit amount, 1000 to 1006. Entries start 16 bytes
  // apart, which leaves three blanks after each.
  const char* pairs[] = {"0102", "0103", "0104", "0203", "0204", "0304", "0105"};
  for (size_t i = 0; i < 7; ++i) {
    record.replace(293 + 16 * i, 13, std::string(pairs[i]) + "00000" + std::to_string(1000 + i));
  }
  return record;
}

// A payout record of race kKey as every sample race has: three quinella-place entries with
// two-digit horse numbers and five-digit amounts, two exacta and trifecta entries in the millions.
std::string ThreeWidePayout() {
  std::string record(719, ' ');
  record.replace(0, 3, "HR1");
  record.replace(717, 2, "\r\n");
  record.replace(11, 16, kKey);
  record.replace(102, 11, "12000001230");
  const char* wide[] = {"0312000001440", "0112000035310", "0103000098760"};
  for (size_t i = 0; i < 3; ++i) record.replace(293 + 16 * i, 13, wide[i]);
  record.replace(453, 13, "1203001234560");
  record.replace(469, 13, "0312000987650");
  record.replace(603, 15, "120301012345670");
  record.replace(622, 15, "031201009876540");
  return record;
}

// A state as it stands after an open and a read that both succeeded, so that Fill shows payouts
// and not a message.
FlashState OpenedState(std::string record = SevenWidePayout()) {
  FlashState state;
  state.FlashOpenResult = jv::kOk;
  state.FlashReadResult = true;
  state.FlashKey = kKey;
  state.PayoutRecord = std::move(record);
  return state;
}

// Answers every real-time open with a fixed result and notes the closes.
class FixedLink final : public JvLink {
 public:
  // The result is fixed per object, so a test can play any failure of the real-time open without a
  // server.
  explicit FixedLink(int openResult) : m_openResult(openResult) {}
  int JVInit(const std::string&) override { return jv::kOk; }
  int JVSetUIProperties() override { return jv::kSettingsNotChanged; }
  int JVOpen(const std::string&, const std::string&, int, int&, int&, std::string&) override {
    return jv::kNoData;
  }
  int JVStatus() override { return jv::kNotOpened; }
  int JVRead(std::string&, std::string&) override { return jv::kAllRead; }
  void JVCancel() override {}
  int JVClose() override {
    ++closes;
    return jv::kOk;
  }
  int JVFiledelete(const std::string&) override { return jv::kNoData; }
  int JVRTOpen(const std::string& spec, const std::string& key) override {
    // Kept as one text, so a single comparison covers both arguments.
    opened = spec + " " + key;
    return m_openResult;
  }
  int JVMVCheck(const std::string&) override { return 0; }
  int JVMVPlay(const std::string&) override { return jv::kNoData; }

  int closes = 0;
  std::string opened;

 private:
  int m_openResult;
};

}  // namespace

class PayoutFlashBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the other slots; the font must be set before a box is built,
  // since the widths under test depend on it.
  void initTestCase() { QApplication::setFont(ProgramFont()); }
  void payoutsWidenTheWindowAndTheWideningStays();
  void flashButtonPathShowsTheOpenResultAndCloses();
  void everyPayoutLineFitsItsLabelAsDrawn();

 private:
  template <class T>
  static T* Find(QObject* parent, const char* name) {
    // A missing name ends the whole run here. QVERIFY cannot be used, because on failure it
    // returns without a value.
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no child %s", name);
    return child;
  }
};

void PayoutFlashBoxTest::payoutsWidenTheWindowAndTheWideningStays() {
  PayoutFlashBox box;
  QCOMPARE(box.windowTitle(), QStringLiteral("払い戻し 速報"));
  QCOMPARE(box.width(), 391);

  box.Fill(OpenedState(), "20190720");
  QCOMPARE(box.ValueWidth(), 392);
  // W = 392, or more where the font in use draws the four entries of a line wider.
  const QLabel* wide = Find<QLabel>(&box, "Value5");
  const int drawn = wide->width();
  QVERIFY(drawn >= 392);
  // With a drawn width of 392 the window is 492 wide, its inner panel 479, and OK starts at 246 -
  // 35 = 211, still centred.
  QCOMPARE(box.width(), drawn + 100);
  QCOMPARE(Find<QWidget>(&box, "PanelInner")->width(), drawn + 87);
  QCOMPARE(Find<QPushButton>(&box, "OK")->geometry(), QRect((drawn + 100) / 2 - 35, 222, 70, 23));
  // The box is never shown in this test, so isVisible would be false throughout; isVisibleTo asks
  // whether the child would appear if the box did.
  QVERIFY(Find<QWidget>(&box, "PanelPayout")->isVisibleTo(&box));
  QVERIFY(!Find<QLabel>(&box, "LabelMessage")->isVisibleTo(&box));
  QCOMPARE(wide->geometry(), QRect(75, 101, drawn, 24));
  QCOMPARE(wide->text().count(QLatin1Char('\n')), 1);
  const QString yen = QString::fromStdString(SystemCurrencyFormat().symbol);
  const QString sep = QString::fromStdString(SystemCurrencyFormat().groupSeparator);
  // Builds the expected text of one entry. The second argument is only what exceeds 1000, so 3
  // becomes 1003 with the system's currency symbol and group separator, right-justified to 11
  // characters.
  auto entry = [&](const char* pair, int yenAmount) {
    const QString amount = yen + QStringLiteral("1") + sep +
                           QStringLiteral("%1").arg(yenAmount, 3, 10, QLatin1Char('0'));
    return QString::fromLatin1(pair) + QLatin1Char(' ') + amount.rightJustified(11);
  };
  QCOMPARE(wide->text(), entry(" 1- 2", 0) + QStringLiteral(" / ") + entry(" 1- 3", 1) +
                             QStringLiteral(" / ") + entry(" 1- 4", 2) + QStringLiteral(" / ") +
                             entry(" 2- 3", 3) + QStringLiteral(" \n") + entry(" 2- 4", 4) +
                             QStringLiteral(" / ") + entry(" 3- 4", 5) + QStringLiteral(" / ") +
                             entry(" 1- 5", 6) + QStringLiteral(" "));
  QCOMPARE(Find<QLabel>(&box, "Caption5")->text(), QStringLiteral("ワイド"));
  // The record leaves this bet's entries blank.
  QCOMPARE(Find<QLabel>(&box, "Value8")->text(), QStringLiteral("発売なし"));
  if (qEnvironmentVariableIsSet("KELVANE_SCREENSHOTS"))
    box.grab().save(QStringLiteral("haraibox-payouts.png"));

  // The same box is filled again, because the width kept from the first Fill is what is being
  // tested.
  FlashState maintenance;
  maintenance.FlashOpenResult = -504;
  box.Fill(maintenance, "20190720");
  QCOMPARE(box.width(), 492);  // the widening of W stays; a message needs no more
  QVERIFY(!Find<QWidget>(&box, "PanelPayout")->isVisibleTo(&box));
  QCOMPARE(Find<QLabel>(&box, "LabelMessage")->text(),
           QStringLiteral("サーバーメンテナンス中\n\nCode: -504"));
  if (qEnvironmentVariableIsSet("KELVANE_SCREENSHOTS"))
    box.grab().save(QStringLiteral("haraibox-message.png"));
}

void PayoutFlashBoxTest::flashButtonPathShowsTheOpenResultAndCloses() {
  PayoutFlashBox box;
  FixedLink link(-301);
  MeetingRace race;
  // Blanks around the key, which is the part of the race line this test checks for in the open
  // call.
  race.RaceLine = std::string(11, ' ') + kKey + std::string(1245, ' ');
  FlashState state;
  NoProgress progress;
  QString shown;
  // Must be queued before RunFlash, which blocks until the window closes: the timer fires inside
  // the modal loop, and its click on OK lets RunFlash return.
  QTimer::singleShot(0, &box, [&] {
    shown = Find<QLabel>(&box, "LabelMessage")->text();
    QVERIFY(box.isVisible());
    QCOMPARE(link.closes, 0);  // the delivery stays open while the window shows
    QTest::mouseClick(Find<QPushButton>(&box, "OK"), Qt::LeftButton);
  });
  box.RunFlash(link, {}, race, state, progress);
  QCOMPARE(link.opened, std::string("0B12 ") + kKey);
  QCOMPARE(state.FlashOpenResult, -301);
  QCOMPARE(shown, QStringLiteral("認証エラー または サービスキーの異常\n\nCode: -301"));
  // Exactly one close, even though the open itself returned an error.
  QCOMPARE(link.closes, 1);
  QVERIFY(!box.isVisible());
}

void PayoutFlashBoxTest::everyPayoutLineFitsItsLabelAsDrawn() {
  for (const std::string& record : {ThreeWidePayout(), SevenWidePayout()}) {
    // A new box for each record, so the widening from one cannot help the other fit.
    PayoutFlashBox box;
    box.Fill(OpenedState(record), "20190720");
    for (int i = 1; i <= kPayoutLabelCount; ++i) {
      const QLabel* value = Find<QLabel>(&box, QStringLiteral("Value%1").arg(i).toLatin1());
      // The label's far corner must lie inside the window, or text that fits the label could still
      // be cut off at the window's edge.
      QVERIFY(box.rect().contains(value->mapTo(&box, value->rect().bottomRight())));
      for (const QString& line : value->text().split(QLatin1Char('\n'))) {
        // Measured with the label's own font, line by line, since the longest line decides the
        // width needed.
        QVERIFY2(value->fontMetrics().horizontalAdvance(line) < value->width(), qPrintable(line));
      }
    }
    QCOMPARE(Find<QPushButton>(&box, "OK")->x(), box.width() / 2 - 35);
    if (qEnvironmentVariableIsSet("KELVANE_SCREENSHOTS"))
      box.grab().save(QStringLiteral("haraibox-three-wide.png"));
  }
}

// The test class is declared in this source file, so the moc output has to be included below,
// after the class definition.
QTEST_MAIN(PayoutFlashBoxTest)
#include "PayoutFlashBoxTest.moc"
