/*
 * Lets the user choose a backtest, runs it off the GUI thread and shows its outcome. Start turns
 * the widgets into options, saves the choices and hands copies to a worker, which returns a report
 * or an error text as an Outcome. The watcher's finished handler, back on the GUI thread, fills
 * the table and chart from it. The only links with a running worker are the shared cancel flag,
 * which it polls, and the progress calls it posts to the bar. The choices are restored once, at
 * the end of the constructor.
 */
#include "backtest/ui/BacktestWindow.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent>

#include "backtest/BacktestTable.h"
#include "backtest/BacktestView.h"
#include "base/SettingsStore.h"
#include "meetings/MeetingSelection.h"

namespace kv {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr size_t kChartPoints = 600;

// The window's choices in the settings store.
constexpr const char* kScoreKey = "BacktestScore";
constexpr const char* kModeKey = "BacktestMode";
constexpr const char* kFromYearKey = "BacktestFromYear";
constexpr const char* kToYearKey = "BacktestToYear";
constexpr const char* kRulesKey = "BacktestRules";

// A step of 1, 2 or 5 times a power of ten giving at most ten ticks over `length` races.
double TickStep(double length) {
  // The factors 2, 2.5 and 2 take the step through 1, 2, 5, 10 and so on. For 95 races it stops at
  // 10 (9.5 intervals); for 1200 it passes 100 (12 intervals) and stops at 200 (6).
  double step = 1;
  while (length / step > 10) {
    for (double factor : {2.0, 2.5, 2.0}) {
      step *= factor;
      if (length / step <= 10) break;
    }
  }
  return step;
}
constexpr int kIndexColumns = 7;               // the index columns come first in the score box
// Kept apart from Qt::UserRole, where the logic entries hold their number, so the two kinds of
// entry cannot be confused.
constexpr int kFilterRole = Qt::UserRole + 1;  // a filter score's category 1-3 (A-C)

// Reports the worker's progress to the window's bar through queued calls; asks nothing of it.
class BarProgress final : public Progress {
 public:
  explicit BarProgress(QProgressBar* bar) : m_bar(bar) {}
  void SetMax(int max) override {
    Post([bar = m_bar, max] {
      bar->setMaximum(max);
      bar->setValue(0);
    });
  }
  void Step() override {
    Post([bar = m_bar] { bar->setValue(bar->value() + 1); });
  }
  // The worker has a thread of its own, so the GUI needs no chance to handle events in between.
  void Yield() override {}
  void SetStatusText(std::string_view year) override {
    // The bar itself replaces %v with its value and %m with its maximum, so the text needs setting
    // only when the year changes.
    const QString text = Utf8(year) + QStringLiteral("年 %v / %m 日");
    Post([bar = m_bar, text] { bar->setFormat(text); });
  }

 private:
  template <typename F>
  void Post(F f) {
    // Widgets may be touched only on the GUI thread, so the call is queued to the bar's thread.
    // The pointer is tested again when it runs, as the bar may be gone by then.
    QMetaObject::invokeMethod(
        m_bar.data(),
        [bar = m_bar, f] {
          if (bar) f();
        },
        Qt::QueuedConnection);
  }
  QPointer<QProgressBar> m_bar;
};

}  // namespace

// Fills the score box in three blocks that Options relies on: positions 0 to 6 are index columns,
// 7 to 9 the filter categories, and 10 onwards the stored logics.
BacktestWindow::BacktestWindow(std::filesystem::path dataDir, SettingsStore* settings,
                               QWidget* parent)
    : QDialog(parent), m_dataDir(std::move(dataDir)), m_settings(settings) {
  setObjectName(QStringLiteral("BacktestWindow"));
  setWindowTitle(QStringLiteral("バックテスト"));
  resize(980, 720);

  m_column = new QComboBox(this);
  m_column->setObjectName(QStringLiteral("ScoreColumn"));
  // The position of a name is cast to IndexColumn, so this order must match the enum and the
  // number of names must equal kIndexColumns.
  for (const char* name : {"テン", "上がり", "レベル", "補正値", "着指", "着補", "ロス"}) {
    m_column->addItem(QString::fromUtf8(name));
  }
  // Then the picks of the user filters of each category, as the filter results list them, and
  // the prediction logics of Ratio.txt, numbered as the ratio editor lists them.
  for (int category = 1; category <= 3; ++category) {
    ScoreSpec filter;
    filter.Filter = category;
    m_column->addItem(Utf8(ScoreName(filter)));
    m_column->setItemData(m_column->count() - 1, category, kFilterRole);
  }
  for (const auto& [number, name] : StoredLogicNames(m_dataDir)) {
    m_column->addItem(Utf8(name), number);
  }
  m_column->setCurrentIndex(static_cast<int>(IndexColumn::Level));
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("ScoreMode"));
  m_mode->addItems({QStringLiteral("New"), QStringLiteral("Max"), QStringLiteral("Ave")});
  m_mode->setCurrentIndex(static_cast<int>(IndexMode::Max));
  // ModeApplies receives the bare position, so filter and logic entries reach it as values from 7
  // up.
  connect(m_column, &QComboBox::currentIndexChanged, this,
          [this](int index) { m_mode->setEnabled(ModeApplies(static_cast<IndexColumn>(index))); });

  const std::vector<int> years = StoredResultYears(m_dataDir);
  const int newest = years.empty() ? CurrentYear() : years.back();
  m_fromYear = new QSpinBox(this);
  m_fromYear->setObjectName(QStringLiteral("FromYear"));
  m_toYear = new QSpinBox(this);
  m_toYear->setObjectName(QStringLiteral("ToYear"));
  for (QSpinBox* box : {m_fromYear, m_toYear}) {
    // The range comes before the value, since a new spin box ends at 99 and would clamp a year.
    // With results for 2015 to 2020 and a current year of 2022, the box spans 2015 to 2022 and
    // starts at 2020.
    box->setRange(years.empty() ? kFirstMeetingYear : years.front(),
                  std::max(newest, CurrentYear()));
    box->setValue(newest);
  }

  m_rules = new QListWidget(this);
  m_rules->setObjectName(QStringLiteral("Rules"));
  for (const BetRuleInfo& info : BetRules()) {
    auto* item = new QListWidgetItem(Utf8(info.Label), m_rules);
    // The rule's enum value travels with the item, so options and settings do not depend on the
    // row order.
    item->setData(Qt::UserRole, static_cast<int>(info.Rule));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(info.Rule == BetRule::WinTop ? Qt::Checked : Qt::Unchecked);
  }
  m_rules->setMaximumWidth(170);

  m_run = new QPushButton(QStringLiteral("実行"), this);
  m_run->setObjectName(QStringLiteral("RunButton"));
  m_cancel = new QPushButton(QStringLiteral("中止"), this);
  m_cancel->setObjectName(QStringLiteral("CancelButton"));
  m_cancel->setEnabled(false);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("Progress"));
  m_progress->setValue(0);

  m_table = new QTableWidget(this);
  m_table->setObjectName(QStringLiteral("ResultTable"));
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(20);

  m_chart = new QChartView(new QChart(), this);
  m_chart->setObjectName(QStringLiteral("ReturnChart"));
  m_chart->setRenderHint(QPainter::Antialiasing);
  m_chart->chart()->setTitle(QStringLiteral("累積収支（円）"));

  auto* choices = new QGridLayout;
  choices->addWidget(new QLabel(QStringLiteral("指数"), this), 0, 0);
  choices->addWidget(m_column, 0, 1);
  choices->addWidget(m_mode, 0, 2);
  choices->addWidget(new QLabel(QStringLiteral("年"), this), 1, 0);
  choices->addWidget(m_fromYear, 1, 1);
  choices->addWidget(m_toYear, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_run);
  buttons->addWidget(m_cancel);
  auto* left = new QVBoxLayout;
  left->addLayout(choices);
  left->addWidget(new QLabel(QStringLiteral("買い方"), this));
  left->addWidget(m_rules, 1);
  left->addLayout(buttons);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(m_table);
  splitter->addWidget(m_chart);
  splitter->setSizes({300, 380});
  auto* right = new QVBoxLayout;
  right->addWidget(m_progress);
  right->addWidget(splitter, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  // Comes after the boxes are filled, because it looks up their entries, and after the score box
  // is connected, so that a restored score also updates the mode box.
  ReadChoices();

  connect(m_run, &QPushButton::clicked, this, [this] { Start(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    // This only raises the flag; the buttons change back when the worker has ended. Before the
    // first run there is no flag.
    if (m_cancelled) m_cancelled->store(true);
  });
  connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, [this] {
    // Runs for a completed, a cancelled and a failed backtest alike, and each of them ends with
    // Finished. After an error the previous report, table and chart stay as they were.
    Outcome outcome = m_watcher.result();
    m_run->setEnabled(true);
    m_cancel->setEnabled(false);
    if (!outcome.Error.empty()) {
      QMessageBox::warning(this, QStringLiteral("バックテスト"),
                           QString::fromStdString(outcome.Error));
    } else {
      m_report = std::move(outcome.Report);
      if (m_report.Cancelled) {
        ShowNoResult();
      } else {
        ShowReport();
      }
    }
    emit Finished();
  });
}

BacktestWindow::~BacktestWindow() {
  // The worker is asked to stop and then waited for, so it does not outlive the window. Closing
  // down can therefore take until the backtest next polls the flag.
  if (m_cancelled) m_cancelled->store(true);
  m_watcher.waitForFinished();
}

BacktestOptions BacktestWindow::Options() const {
  BacktestOptions options;
  options.DataDir = m_dataDir;
  // The years may be entered in either order: 2020 and 2015 give 2015 to 2020.
  options.FromYear = std::min(m_fromYear->value(), m_toYear->value());
  options.ToYear = std::max(m_fromYear->value(), m_toYear->value());
  // Entries without the filter role read as 0 and fall through. This test must come first, because
  // filter positions are also at or above kIndexColumns and would otherwise be taken for logics.
  if (const int filter = m_column->currentData(kFilterRole).toInt(); filter > 0) {
    options.Score.Filter = filter;
  } else if (m_column->currentIndex() >= kIndexColumns) {
    options.Score.Logic = m_column->currentData().toInt();
  } else {
    options.Score.Column = static_cast<IndexColumn>(m_column->currentIndex());
  }
  options.Score.Mode = static_cast<IndexMode>(m_mode->currentIndex());
  for (int i = 0; i < m_rules->count(); ++i) {
    if (m_rules->item(i)->checkState() == Qt::Checked) {
      options.Rules.push_back(static_cast<BetRule>(m_rules->item(i)->data(Qt::UserRole).toInt()));
    }
  }
  return options;
}

bool BacktestWindow::Running() const { return m_watcher.isRunning(); }

// Refuses before anything is saved or changed, so a rejected start leaves settings, buttons and
// progress alone.
bool BacktestWindow::Start() {
  if (Running()) return false;
  const BacktestOptions options = Options();
  if (options.Rules.empty()) return false;
  WriteChoices();
  // Each run gets its own flag, so an earlier cancellation cannot stop the new one.
  m_cancelled = std::make_shared<std::atomic<bool>>(false);
  m_run->setEnabled(false);
  m_cancel->setEnabled(true);
  m_progress->setValue(0);
  auto cancelled = m_cancelled;
  auto progress = std::make_shared<BarProgress>(m_progress);
  // The worker captures copies and shared pointers, not the window, so changing the widgets during
  // a run does not affect its options.
  m_watcher.setFuture(QtConcurrent::run([options, cancelled, progress] {
    Outcome outcome;
    try {
      outcome.Report = RunBacktest(options, *progress, [cancelled] { return cancelled->load(); });
    } catch (const std::exception& error) {
      // Exceptions become text here, so the finished handler can show them as a message.
      outcome.Error = error.what();
    }
    return outcome;
  }));
  return true;
}

// Each choice is restored on its own; a missing or unusable one leaves the constructor's default,
// as does a null or unopened store.
void BacktestWindow::ReadChoices() {
  if (m_settings == nullptr || !m_settings->Open()) return;
  auto read = [this](const char* key) {
    return QString::fromStdString(m_settings->Read(key).value_or(std::string()));
  };
  // The score is matched by its label rather than its position, so a logic is still found after
  // others are added or removed. One that was renamed is not, and the default stays.
  const int column = m_column->findText(read(kScoreKey));
  if (column >= 0) m_column->setCurrentIndex(column);
  bool ok = false;
  const int mode = read(kModeKey).toInt(&ok);
  if (ok && mode >= 0 && mode < m_mode->count()) m_mode->setCurrentIndex(mode);
  // A stored year outside the box's range is clamped to the nearest end by setValue.
  if (const int year = read(kFromYearKey).toInt(&ok); ok) m_fromYear->setValue(year);
  if (const int year = read(kToYearKey).toInt(&ok); ok) m_toYear->setValue(year);
  // A missing entry is told apart from a stored list: without one the default tick stays, while a
  // list also unticks the rules it does not name. "0,3" ticks just the rules with the values 0 and
  // 3.
  if (m_settings->Read(kRulesKey)) {
    const QStringList ticked = read(kRulesKey).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < m_rules->count(); ++i) {
      const QString rule = m_rules->item(i)->data(Qt::UserRole).toString();
      m_rules->item(i)->setCheckState(ticked.contains(rule) ? Qt::Checked : Qt::Unchecked);
    }
  }
  m_settings->Close();
}

// Writes the forms that ReadChoices expects: the score as label text, the mode as position, and
// the rules as comma-separated enum values.
void BacktestWindow::WriteChoices() {
  if (m_settings == nullptr || !m_settings->Open()) return;
  QStringList ticked;
  for (int i = 0; i < m_rules->count(); ++i) {
    if (m_rules->item(i)->checkState() == Qt::Checked) {
      ticked << m_rules->item(i)->data(Qt::UserRole).toString();
    }
  }
  m_settings->Write(kScoreKey, m_column->currentText().toStdString());
  m_settings->Write(kModeKey, std::to_string(m_mode->currentIndex()));
  m_settings->Write(kFromYearKey, std::to_string(m_fromYear->value()));
  m_settings->Write(kToYearKey, std::to_string(m_toYear->value()));
  m_settings->Write(kRulesKey, ticked.join(QLatin1Char(',')).toStdString());
  m_settings->Close();
}

// A cancelled run counted only part of the races: its figures are no result, and an empty table
// and chart say so better than a table of zeros.
void BacktestWindow::ShowNoResult() {
  m_progress->setFormat(QStringLiteral("中止しました"));
  // With 0 as both ends the bar would show a busy animation; a maximum of 1 and a value of 0 draw
  // it empty.
  m_progress->setMaximum(1);
  m_progress->setValue(0);
  m_table->clear();
  m_table->setRowCount(0);
  m_table->setColumnCount(0);
  auto* chart = new QChart();
  chart->setTitle(QStringLiteral("累積収支（円）"));
  // setChart gives up ownership of the previous chart without deleting it, so it is kept here and
  // deleted once the view has the new one.
  QChart* old = m_chart->chart();
  m_chart->setChart(chart);
  delete old;
}

void BacktestWindow::ShowReport() {
  m_progress->setFormat(QStringLiteral("%1レース").arg(m_report.Races));
  m_progress->setMaximum(1);
  m_progress->setValue(1);
  FillTable();
  FillChart();
}

void BacktestWindow::FillTable() {
  const std::vector<std::string> headings = ReportHeadings();
  const std::vector<std::vector<std::string>> rows = ReportRows(m_report);
  m_table->clear();
  m_table->setColumnCount(static_cast<int>(headings.size()));
  m_table->setRowCount(static_cast<int>(rows.size()));
  QStringList labels;
  for (const std::string& heading : headings) labels << QString::fromStdString(heading);
  m_table->setHorizontalHeaderLabels(labels);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[r][c]));
      // From the third column on the cells are right-aligned, so that their digits line up.
      if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      m_table->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  m_table->resizeColumnsToContents();
}

// Builds a whole new chart and swaps it in at the end, so no series or axis of the last report is
// left over. The axes join the chart before the series, and each series before attachAxis, which
// works only on members of the same chart.
void BacktestWindow::FillChart() {
  auto* chart = new QChart();
  chart->setTitle(QStringLiteral("累積収支（円） %1 %2-%3年")
                      .arg(QString::fromStdString(m_report.ScoreName))
                      .arg(m_report.FromYear)
                      .arg(m_report.ToYear));
  auto* races = new QValueAxis(chart);
  races->setTitleText(QStringLiteral("レース"));
  races->setLabelFormat(QStringLiteral("%d"));
  // The axis ends at the last race; nice numbers would run it on past the data.
  const double length = RaceAxisLength(m_report);
  races->setRange(0, length);
  races->setTickType(QValueAxis::TicksDynamic);
  races->setTickAnchor(0);
  // Ticks are counted from the anchor 0 and leave the range alone: 95 races give ticks at 0 to 90
  // and an axis that still ends at 95.
  races->setTickInterval(TickStep(length));
  auto* balance = new QValueAxis(chart);
  balance->setTitleText(QStringLiteral("円"));
  balance->setLabelFormat(QStringLiteral("%d"));
  const auto [low, high] = BalanceAxisRange(m_report);
  balance->setRange(low, high);
  // Unlike the race axis, this one may grow past the data to reach round limits.
  balance->applyNiceNumbers();
  chart->addAxis(races, Qt::AlignBottom);
  chart->addAxis(balance, Qt::AlignLeft);
  for (const RuleReport& rule : m_report.Rules) {
    auto* series = new QLineSeries(chart);
    series->setName(Utf8(InfoOf(rule.Rule).Label));
    series->append(0, 0);  // every rule starts at break-even
    for (const auto& [x, y] : CurvePoints(rule.Curve, kChartPoints)) series->append(x, y);
    chart->addSeries(series);
    series->attachAxis(races);
    series->attachAxis(balance);
  }
  auto* breakEven = new QLineSeries(chart);
  breakEven->setObjectName(QStringLiteral("BreakEven"));
  breakEven->setName(QStringLiteral("損益分岐"));
  breakEven->append(0, 0);
  // Reaches the end of the axis, so the line spans the full width even where a rule's curve is
  // shorter.
  breakEven->append(races->max(), 0);
  QPen pen(Qt::gray);
  pen.setStyle(Qt::DashLine);
  breakEven->setPen(pen);
  chart->addSeries(breakEven);
  breakEven->attachAxis(races);
  breakEven->attachAxis(balance);
  QChart* old = m_chart->chart();
  m_chart->setChart(chart);
  delete old;
}

}  // namespace kv
