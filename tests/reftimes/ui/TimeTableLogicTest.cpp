// The decisions of the record time table editor over plain data: the layouts listed, the cells'
// contents and looks, choosing and editing cells, and the standard table that "OK" writes.

#include <QTest>

#include "reftimes/ui/TimeTableLogic.h"

using namespace kv;

namespace {

// Converting to QString lets QCOMPARE compare with the QStringLiteral values, which hold Japanese
// text, and print both sides when they differ.
QString Q(const std::string& text) { return QString::fromStdString(text); }

using Lines = std::vector<std::string>;

// Rows: 1 160011 (芝), 2 180017 (芝), 3 210023 (ダ).
const NameValueList kRecords({"04180017=1460", "05160011=1320", "05210023=2090", "06180017=1470"});

}  // namespace

// The functions under test take and return plain values, so no widget is created here. A slot
// whose name has a _data partner runs once per row of that partner's table, and QFETCH must name a
// column with exactly the type it was added with.
class TimeTableLogicTest : public QObject {
  Q_OBJECT

 private slots:
  void rowLabelsListTurfThenDirtWithoutCourses();
  void labelTexts_data();
  void labelTexts();
  void cellStyles_data();
  void cellStyles();
  void gridShowsValuesAndMarksNiigataOddLayouts();
  void standardsSplitIntoSortedHalves();
  void choosingAnotherCellRestoresTheFirst();
  void editFieldAcceptsUpToThreeDigits_data();
  void editFieldAcceptsUpToThreeDigits();
  void updateStoresTheTypedValue_data();
  void updateStoresTheTypedValue();
  void okKeepsOneEntryPerRecordLayout();
};

void TimeTableLogicTest::rowLabelsListTurfThenDirtWithoutCourses() {
  // A label is the key without its two course digits, so 06180017 and 09180017 both give 180017.
  // Seven entries come down to five labels.
  const NameValueList records({"08180024=1490", "05240011=2222", "06180017=1460", "01100024=0580",
                               "09180017=1450", "05300051=3100", "04100010=0531"});
  // Duplicates across courses appear once, the jump layout (51) not at all, and the dirt
  // labels follow every turf label even where they sort before them as text.
  QCOMPARE(TimeTableRowLabels(records),
           (std::vector<std::string>{"100010", "180017", "240011", "100024", "180024"}));
}

// A label is four digits of distance followed by a two-digit track code, and each row is named
// after its code. The text puts the surface first, then the distance, 内 or 外 where the code has
// one, and the direction: 115024 becomes ダ1150(右).
void TimeTableLogicTest::labelTexts_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("text");
  QTest::newRow("10") << QStringLiteral("100010") << QStringLiteral("芝1000(直)");
  QTest::newRow("11") << QStringLiteral("240011") << QStringLiteral("芝2400(左)");
  QTest::newRow("13") << QStringLiteral("160013") << QStringLiteral("芝1600外(左)");
  QTest::newRow("14") << QStringLiteral("200014") << QStringLiteral("芝2000内(左)");
  // Codes 11 and 15 produce the same form, so two different labels may differ on screen in nothing
  // but their distance.
  QTest::newRow("15") << QStringLiteral("140015") << QStringLiteral("芝1400(左)");
  QTest::newRow("19") << QStringLiteral("180019") << QStringLiteral("芝1800外(右)");
  QTest::newRow("20") << QStringLiteral("200020") << QStringLiteral("芝2000内(右)");
  QTest::newRow("21") << QStringLiteral("360021") << QStringLiteral("芝3600(右)");
  QTest::newRow("23") << QStringLiteral("210023") << QStringLiteral("ダ2100(左)");
  QTest::newRow("24") << QStringLiteral("115024") << QStringLiteral("ダ1150(右)");
  QTest::newRow("25") << QStringLiteral("120025") << QStringLiteral("ダ1200内(左)");
  QTest::newRow("26") << QStringLiteral("180026") << QStringLiteral("ダ1800外(右)");
  QTest::newRow("27") << QStringLiteral("140027") << QStringLiteral("サ1400(左)");
  QTest::newRow("28") << QStringLiteral("170028") << QStringLiteral("サ1700(右)");
  QTest::newRow("29") << QStringLiteral("100029") << QStringLiteral("ダ1000(直)");
}

void TimeTableLogicTest::labelTexts() {
  QFETCH(QString, label);
  QFETCH(QString, text);
  QCOMPARE(Q(TimeTableLabelText(label.toStdString())), text);
}

// The style depends on the position first and the content second: row 0 is the heading, column 0
// holds the labels, and elsewhere the content decides.
void TimeTableLogicTest::cellStyles_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("content");
  QTest::addColumn<int>("colour");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("align");
  // The enumerators are stored as int because test data columns then need no registered meta type,
  // and a failure prints the number.
  const int fixed = int(TimeTableColour::Fixed), grid = int(TimeTableColour::Grid);
  const int editing = int(TimeTableColour::Editing), value = int(TimeTableColour::Value);
  const int left = int(TimeTableAlign::Left), centre = int(TimeTableAlign::Centre);
  const int right = int(TimeTableAlign::Right);
  QTest::newRow("corner") << 0 << 0 << QStringLiteral("") << fixed << QStringLiteral("") << centre;
  // Course headings are kept as two-digit codes in the grid and turned into names only for
  // drawing.
  QTest::newRow("course 01") << 1 << 0 << QStringLiteral("01") << fixed << QStringLiteral("札幌")
                             << centre;
  QTest::newRow("course 10") << 10 << 0 << QStringLiteral("10") << fixed << QStringLiteral("小倉")
                             << centre;
  QTest::newRow("label") << 0 << 3 << QStringLiteral("240011") << grid
                         << QStringLiteral("芝2400(左)") << left;
  QTest::newRow("value") << 5 << 3 << QStringLiteral("2222") << value << QStringLiteral("2222")
                         << right;
  // An empty cell has the grid colour, while a cell with a value has a colour of its own.
  QTest::newRow("empty") << 5 << 3 << QStringLiteral("") << grid << QStringLiteral("") << right;
  // Marked content looks just like an empty cell: the grid colour and no text. The number stays in
  // the grid but is not drawn.
  QTest::newRow("niigata odd layout")
      << 4 << 3 << QStringLiteral("350*") << grid << QStringLiteral("") << right;
  // The placeholder "999" is never drawn as a number; the cell is left blank in the editing
  // colour.
  QTest::newRow("being edited") << 5 << 3 << QStringLiteral("999") << editing << QStringLiteral("")
                                << right;
}

void TimeTableLogicTest::cellStyles() {
  QFETCH(int, column);
  QFETCH(int, row);
  QFETCH(QString, content);
  QFETCH(int, colour);
  QFETCH(QString, text);
  QFETCH(int, align);
  const TimeTableCellLook look = TimeTableCellStyle(column, row, content.toStdString());
  QCOMPARE(int(look.colour), colour);
  QCOMPARE(Q(look.text), text);
  QCOMPARE(int(look.align), align);
}

void TimeTableLogicTest::gridShowsValuesAndMarksNiigataOddLayouts() {
  const auto labels = TimeTableRowLabels(kRecords);
  QCOMPARE(labels, (std::vector<std::string>{"160011", "180017", "210023"}));
  // Each cell looks up its column as two digits joined to the row label: column 5 and "160011"
  // give the key 05160011 and the value 1320.
  const TimeTableGrid records = FillTimeTableGrid(labels, kRecords);
  // The heading row counts too, so three labels make four rows.
  QCOMPARE(records.Rows(), 4);
  QCOMPARE(Q(records.Cell(5, 1)), QStringLiteral("1320"));
  QCOMPARE(Q(records.Cell(6, 2)), QStringLiteral("1470"));
  QCOMPARE(Q(records.Cell(4, 2)), QStringLiteral("1460*"));  // 新潟 has no track code 17
  QCOMPARE(Q(records.Cell(5, 2)), QString());                // 東京 1800 右: no entry
  // Neither a marked nor an empty cell can be chosen, so an edit always starts from a value that
  // is shown.
  QVERIFY(!CanChooseTimeTableCell(records.Cell(4, 2)));
  QVERIFY(!CanChooseTimeTableCell(records.Cell(5, 2)));
  // Niigata's own layouts carry no mark.
  const TimeTableGrid niigata = FillTimeTableGrid({"160011"}, NameValueList({"04160011=345"}));
  QCOMPARE(Q(niigata.Cell(4, 1)), QStringLiteral("345"));
}

// The input is out of order on purpose. 355365 splits into 355 and 365, and both lists come out
// sorted by key.
void TimeTableLogicTest::standardsSplitIntoSortedHalves() {
  const TimeTableStandards split =
      SplitTimeTableStandards(NameValueList({"06180017=355365", "05160011=347354"}));
  QCOMPARE(split.early.Lines(), (Lines{"05160011=347", "06180017=355"}));
  QCOMPARE(split.late.Lines(), (Lines{"05160011=354", "06180017=365"}));
}

void TimeTableLogicTest::choosingAnotherCellRestoresTheFirst() {
  // The rows come from the records and the values from another list. That gives 05210023 a row but
  // no value, which is the empty cell refused below.
  TimeTableGrid grid =
      FillTimeTableGrid(TimeTableRowLabels(kRecords),
                        NameValueList({"05160011=347", "06180017=355", "04180017=350"}));
  TimeTableEdit edit;
  QVERIFY(!ChooseTimeTableCell(grid, edit, 4, 2));  // "350*"
  QVERIFY(!ChooseTimeTableCell(grid, edit, 5, 3));  // empty
  // A refused choice must leave the edit inactive, or a later update would write to a cell that
  // nobody opened.
  QVERIFY(!edit.Active());
  QVERIFY(ChooseTimeTableCell(grid, edit, 5, 1));
  QCOMPARE(Q(grid.Cell(5, 1)), QStringLiteral("999"));
  QCOMPARE(Q(edit.before), QStringLiteral("347"));
  // The second choice first puts 347 back in the cell left behind, then keeps 355 aside and marks
  // the new cell.
  QVERIFY(ChooseTimeTableCell(grid, edit, 6, 2));
  QCOMPARE(Q(grid.Cell(5, 1)), QStringLiteral("347"));
  QCOMPARE(Q(grid.Cell(6, 2)), QStringLiteral("999"));
  // Choosing the edited cell again keeps its own earlier value.
  QVERIFY(ChooseTimeTableCell(grid, edit, 6, 2));
  QCOMPARE(Q(edit.before), QStringLiteral("355"));
}

// The length is the number of characters already in the field, before the key is applied.
void TimeTableLogicTest::editFieldAcceptsUpToThreeDigits_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<char>("key");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("digit") << 0 << '7' << true;
  QTest::newRow("third digit") << 2 << '0' << true;
  QTest::newRow("fourth digit") << 3 << '1' << false;
  QTest::newRow("backspace") << 2 << '\b' << true;
  // A full field refuses backspace as well as digits, so three digits stay as typed until the
  // update.
  QTest::newRow("backspace when full") << 3 << '\b' << false;
  QTest::newRow("letter") << 0 << 'a' << false;
  QTest::newRow("minus") << 0 << '-' << false;
}

void TimeTableLogicTest::editFieldAcceptsUpToThreeDigits() {
  QFETCH(int, length);
  QFETCH(char, key);
  QFETCH(bool, accepted);
  QCOMPARE(TimeTableEditAccepts(size_t(length), key), accepted);
  // The update button needs exactly three characters; the rows cover 0, 2 and 3.
  QCOMPARE(TimeTableSaveEnabled(std::string(size_t(length), '3')), length == 3);
}

void TimeTableLogicTest::updateStoresTheTypedValue_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("stored");
  QTest::newRow("three digits") << QStringLiteral("351") << QStringLiteral("351");
  // The value is handled as text, so the leading zero survives and the half stays three digits
  // wide.
  QTest::newRow("leading zero") << QStringLiteral("035") << QStringLiteral("035");
  // "999" marks a cell under edit, so it cannot be stored as a value; typing it restores 347.
  QTest::newRow("999 cancels the edit") << QStringLiteral("999") << QStringLiteral("347");
  // An empty field is stored as three zeros, the same form that a missing half gets when the table
  // is written.
  QTest::newRow("empty field") << QStringLiteral("") << QStringLiteral("000");
}

void TimeTableLogicTest::updateStoresTheTypedValue() {
  QFETCH(QString, typed);
  QFETCH(QString, stored);
  TimeTableGrid grid =
      FillTimeTableGrid(TimeTableRowLabels(kRecords),
                        NameValueList({"05160011=347", "06180017=355", "04180017=350"}));
  TimeTableEdit edit;
  QVERIFY(ChooseTimeTableCell(grid, edit, 5, 1));
  // One call ends the edit, writes the cell and returns the list read back from the whole grid.
  const NameValueList list = ApplyTimeTableUpdate(grid, edit, typed.toStdString());
  QVERIFY(!edit.Active());
  QCOMPARE(Q(grid.Cell(5, 1)), stored);
  // Rebuilt column by column; the marked 新潟 value is left out.
  QCOMPARE(list.Lines(), (Lines{"05160011=" + stored.toStdString(), "06180017=355"}));
}

void TimeTableLogicTest::okKeepsOneEntryPerRecordLayout() {
  const NameValueList early({"05160011=351", "06180017=355", "09200017=360"});
  const NameValueList late({"05160011=354", "09200017=370", "04180017=360"});
  // The records decide which keys appear, and a missing half is filled with 000. 04180017 has only
  // a late value and becomes 000360, 06180017 has only an early one and becomes 355000, and
  // 09200017 is dropped for want of a record.
  QCOMPARE(TimeTableFurlongEntries(kRecords, early, late).Lines(),
           (Lines{"04180017=000360", "05160011=351354", "05210023=000000", "06180017=355000"}));
}

// The moc include has to follow the class, since its definition in this .cpp file has no header
// that could be processed separately.
QTEST_MAIN(TimeTableLogicTest)
#include "TimeTableLogicTest.moc"
