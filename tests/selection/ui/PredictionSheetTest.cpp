// The prediction sheet: logic boxes, scores and ranks, choosing a logic, a logic beyond the list,
// the offset keys.

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "platform/ShiftJis.h"
#include "selection/RatioFile.h"
#include "selection/ui/PredictionSheet.h"
#include "selection/ui/RatesGrid.h"

using namespace kv;

namespace {

// Builds logics and runners with hand-made figures, fills a prediction sheet from them and reads
// the grid back. A logic here has at most two weights set, the first for the jockey's rate and the
// tenth for the pace figure, so a score can be worked out by hand. The context carries the logics,
// the tallies and the three chosen positions into the sheet, and a new choice in a logic box is
// written back to it. Fill() has to run before the boxes and the grid are read.
std::string Logic(const std::string& name, int w1, int w10) {
  RatioLogic logic;
  logic.Name = name;
  logic.Weights[0] = w1;
  logic.Weights[9] = w10;
  return RatioLineOf(logic);
}

RaceRunner Runner(int umaban, const std::string& jockey, const std::string& ten) {
  RaceRunner horse;
  horse.RawLine = "x";
  horse.Waku = umaban;
  horse.Umaban = umaban;
  horse.JockeyCode = jockey;
  // The first three digits give the pace figure: 098 with a weight of 10 scores 980.
  horse.TenIndexText = ten;
  horse.LastText = "000000000000000000";
  horse.PerfText = "U000000000000";
  // One run, otherwise blank, so that the horse does not count as a newcomer.
  horse.Runs.resize(1);
  return horse;
}

}  // namespace

class PredictionSheetTest : public QObject {
  Q_OBJECT

 private slots:
  void scoresRanksAndLogicChoice() {
    ProgramContext context;
    context.RatioList.Add(Logic("jockey", 10, 0));
    context.RatioList.Add(Logic("pace", 0, 10));
    // The tally has four groups of three digits. 002 and 006 mean 2 of 8, or 25 percent, and a
    // weight of 10 makes that 250. The next line reaches the same with 1 of 4, and the third has 1
    // of 10, which gives 100.
    context.ThisWeekTally.Add("00001=002000000006");  // 250
    context.ThisWeekTally.Add("00002=001000000003");  // 250
    context.ThisWeekTally.Add("00003=001000000009");  // 100
    context.RatioSelection = {0, 1, 7};               // the third lies beyond the list
    MeetingRace race;
    race.TrackCode = "11";
    race.Horses->push_back(Runner(1, "00001", "098000000000"));
    race.Horses->push_back(Runner(2, "00002", "100000000000"));
    race.Horses->push_back(Runner(3, "00003", "099000000000"));
    RaceRunner debut = Runner(4, "00001", "");
    // Without runs the horse scores 0, although its jockey 00001 gives the first horse 250.
    debut.Runs.clear();
    race.Horses->push_back(debut);

    PredictionSheet sheet(context);
    sheet.Fill(race);
    auto* grid = sheet.findChild<RatesGrid*>(QStringLiteral("TipGrid"));
    auto* box1 = sheet.findChild<QComboBox*>(QStringLiteral("LogicBox1"));
    auto* box3 = sheet.findChild<QComboBox*>(QStringLiteral("LogicBox3"));
    QCOMPARE(box1->count(), 2);
    QCOMPARE(box1->currentText(), QStringLiteral("jockey"));
    // Position 7 does not exist among two logics, so the box shows no choice.
    QCOMPARE(box3->currentIndex(), -1);
    QCOMPARE(grid->Text(0, 6), QStringLiteral("Logic1"));
    // Row 0 is the heading and the runners start at row 1. Columns 6 to 8 belong to the three
    // logic boxes, and scores are padded to four places.
    QCOMPARE(grid->Text(1, 6), QStringLiteral(" 250"));
    QCOMPARE(grid->Text(4, 6), QStringLiteral("   0"));
    // Two best scores alike: both first; the next distinct one second.
    QCOMPARE(grid->Background(1, 6), Shade(kLightCoral));
    QCOMPARE(grid->Background(2, 6), Shade(kLightCoral));
    QCOMPARE(grid->Background(3, 6), Shade(kKhaki));
    QCOMPARE(grid->Text(2, 7), QStringLiteral("1000"));
    QCOMPARE(grid->Background(2, 7), Shade(kLightCoral));
    // The pace scores are 980, 1000 and 990, three distinct values, so the first horse is third
    // and gets the third colour.
    QCOMPARE(grid->Background(1, 7), Shade(kSkyBlue));
    QCOMPARE(grid->Text(1, 8), QString());  // no logic: no score
    QCOMPARE(grid->Text(1, 4), QStringLiteral("昇級"));
    QCOMPARE(grid->Text(1, 5), QStringLiteral("初芝"));

    // Choosing the pace logic in the first box rescoring that column.
    box1->setCurrentIndex(1);
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the test
    // sends it itself.
    emit box1->activated(1);
    QCOMPARE(context.RatioSelection[0], 1);
    QCOMPARE(grid->Text(1, 6), QStringLiteral(" 980"));

    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    // 25 presses stop at 20, the highest offset.
    for (int i = 0; i < 25; ++i) QTest::keyClick(&sheet, Qt::Key_Up);
    QCOMPARE(sheet.Offset(), 20);
    // Sent to the box on purpose: a combo box would normally use the arrow key to change its own
    // choice.
    QTest::keyClick(box1, Qt::Key_Down);
    QCOMPARE(sheet.Offset(), 19);
    QCOMPARE(box1->currentIndex(), 1);  // the arrow keys moved the offset, not the choice
  }

  // A name wider than its 96-pixel box is whole in the box's hint and in its list.
  void longLogicNamesAreReadableWhole() {
    ProgramContext context;
    const QString name = QStringLiteral("予想ロジック 3 芝の中距離向け");
    // Logic names are held in Shift_JIS, so the text is converted on the way in and must come back
    // readable in the hint.
    context.RatioList.Add(Logic(Utf8ToSjis(name.toStdString()), 10, 0));
    context.RatioSelection = {0, 0, 0};
    MeetingRace race;
    race.TrackCode = "11";
    race.Horses->push_back(Runner(1, "00001", "098000000000"));
    PredictionSheet sheet(context);
    sheet.Fill(race);
    sheet.show();
    auto* box = sheet.findChild<QComboBox*>(QStringLiteral("LogicBox3"));
    // Makes sure the name really is too wide for the box; with a shorter one the checks below
    // would prove nothing.
    QVERIFY(box->fontMetrics().horizontalAdvance(name) > box->width());
    // The event stands in for the mouse entering the box, after which the hint must hold the full
    // name.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(box, &enter);
    QCOMPARE(box->toolTip(), name);
    QVERIFY(box->view()->minimumWidth() > box->fontMetrics().horizontalAdvance(name));
  }
};

QTEST_MAIN(PredictionSheetTest)
#include "PredictionSheetTest.moc"
