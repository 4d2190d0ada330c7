#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>

class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv {

struct SearchIndex;

// The search window, an MDI child: a query field and the hits grouped by kind ("馬", "レース",
// "騎手"), best first (FindInIndex), updated as the user types. The keyboard alone works: the up
// and down arrow keys move through the hits from the query field, Page Down and Page Up to the
// next and previous kind, Enter opens the hit chosen (the first one while none is), Escape
// closes the window. A horse or a race is announced through
// horseOpened / raceOpened (the install opens its race card); a jockey shows its results per
// year in the window.
//
// The index (search/SearchIndex.h) is loaded from the store under `dataDir` when the window
// opens, and again whenever the store's results changed since: on Refresh, and when the focus
// comes back into the window from elsewhere (after an import, say), keeping the hit chosen when
// nothing changed.
class SearchWindow : public QWidget {
  Q_OBJECT
 public:
  SearchWindow(std::filesystem::path dataDir, int tallyYear, QWidget* parent = nullptr);
  ~SearchWindow() override;

  // Puts the window into its own sub-window of `area`, shows it and focuses the query.
  QMdiSubWindow* ShowIn(QMdiArea* area);
  // Sets the query (and the hits); used by the tool-bar field.
  void SetQuery(const QString& text);
  // Loads the index again when the results changed since it was loaded, and searches again.
  void Refresh();
  // Opens the chosen hit (the first one while none is chosen); false when there is none.
  bool OpenCurrent();

  QLineEdit* QueryField() const { return m_query; }
  QTreeWidget* Results() const { return m_results; }
  QTableWidget* Tallies() const { return m_tallies; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // A horse: its registration number and the RunKey of its newest run.
  void horseOpened(const QString& regNo, const QString& lastRunKey);
  void raceOpened(const QString& raceKey);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // True when the index was loaded again.
  bool ReloadIfChanged();
  void FocusChanged(QWidget* old, QWidget* now);
  void Search();
  void ShowJockey(size_t at);
  void Open(const QTreeWidgetItem* item);
  void Step(int delta);
  // To the first hit of the next (1) or previous (-1) kind that has hits.
  void StepKind(int delta);
  QTreeWidgetItem* FirstHit() const;

  std::filesystem::path m_dataDir;
  int m_tallyYear;
  std::unique_ptr<SearchIndex> m_index;
  QLineEdit* m_query = nullptr;
  QTreeWidget* m_results = nullptr;
  QLabel* m_jockeyCaption = nullptr;
  QTableWidget* m_tallies = nullptr;
};

}  // namespace kv
