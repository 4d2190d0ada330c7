#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "backtest/Backtest.h"

class QChartView;
class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kv {

class SettingsStore;

// The window "バックテスト": the user picks an index column and mode, the bet rules and the years;
// 実行 runs the backtest on a worker thread with a progress bar and 中止; the table shows every
// rule's totals and splits (ReportRows) and the chart the running balance of each rule over its
// races, with the break-even line. The window decides nothing itself (BacktestView.h). Its
// choices are kept in the settings store when a backtest starts and shown again the next time;
// a cancelled run shows no result.
class BacktestWindow : public QDialog {
  Q_OBJECT

 public:
  BacktestWindow(std::filesystem::path dataDir, SettingsStore* settings, QWidget* parent = nullptr);
  ~BacktestWindow() override;

  // Starts a backtest with the choices shown (as 実行 does); false when one is already running
  // or no rule is ticked.
  bool Start();
  bool Running() const;
  // The report last shown.
  const BacktestReport& Report() const { return m_report; }

 signals:
  void Finished();

 private:
  struct Outcome {
    BacktestReport Report;
    std::string Error;
  };
  void ShowReport();
  void ShowNoResult();
  void ReadChoices();
  void WriteChoices();
  void FillTable();
  void FillChart();
  BacktestOptions Options() const;

  std::filesystem::path m_dataDir;
  SettingsStore* m_settings;
  QComboBox* m_column;
  QComboBox* m_mode;
  QSpinBox* m_fromYear;
  QSpinBox* m_toYear;
  QListWidget* m_rules;
  QPushButton* m_run;
  QPushButton* m_cancel;
  QProgressBar* m_progress;
  QTableWidget* m_table;
  QChartView* m_chart;
  QFutureWatcher<Outcome> m_watcher;
  std::shared_ptr<std::atomic<bool>> m_cancelled;
  BacktestReport m_report;
};

}  // namespace kv
