/*
 * Shows the hits for a typed query in a tree of horses, races and jockeys and opens the chosen
 * one. Each change of the query runs Search, which rebuilds the tree from m_index; a hit item
 * stores its kind and its position in the index, and Open reads them back. Those positions fit
 * only the index they came from, so each reload must be followed by Search before anything is
 * opened. Horses and races leave as signals, while a jockey's yearly tallies appear below the
 * list. The focus normally stays in the query, whose event filter steers the tree.
 */
#include "search/ui/SearchWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <vector>

#include "search/Search.h"
#include "search/SearchIndex.h"

namespace kv {
namespace {

enum HitKind { HorseHit, RaceHit, JockeyHit };
// A hit carries its HitKind under the first role and its position in that kind's index vector
// under the second. Qt leaves the roles from UserRole on to the application.
constexpr int kKindRole = Qt::UserRole;
constexpr int kAtRole = Qt::UserRole + 1;
// Hits kept per kind: enough to choose from, few enough that every kind's group stays in reach.
constexpr size_t kHitsPerKind = 30;
constexpr QSize kWindowSize(640, 420);

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// With 112 horses found and 30 kept the title reads 馬 (112件、上位30件を表示); with all 12 kept it is just
// 馬 (12件).
QString GroupText(const QString& kind, const SearchHits& hits) {
  if (hits.At.size() < hits.Total) {
    return QStringLiteral("%1 (%2件、上位%3件を表示)")
        .arg(kind)
        .arg(hits.Total)
        .arg(hits.At.size());
  }
  return QStringLiteral("%1 (%2件)").arg(kind).arg(hits.Total);
}

QString TallyText(const FinishCounts& c) {
  return QStringLiteral("%1-%2-%3-%4").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]);
}

}  // namespace

SearchWindow::SearchWindow(std::filesystem::path dataDir, int tallyYear, QWidget* parent)
    : QWidget(parent), m_dataDir(std::move(dataDir)), m_tallyYear(tallyYear) {
  setObjectName(QStringLiteral("SearchWindow"));
  setWindowTitle(QStringLiteral("検索"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  m_query = new QLineEdit(this);
  m_query->setObjectName(QStringLiteral("SearchQuery"));
  m_query->setPlaceholderText(QStringLiteral("馬名・レース名・騎手名"));
  m_query->setClearButtonEnabled(true);
  // The filter sees keys before the field does, so arrows, paging keys and Enter can work on the
  // list while the cursor stays in the query.
  m_query->installEventFilter(this);
  column->addWidget(m_query);
  // Whatever gives the window the focus (the MDI area activating its frame) gives it the query.
  setFocusProxy(m_query);

  m_results = new QTreeWidget(this);
  m_results->setObjectName(QStringLiteral("SearchResults"));
  m_results->setColumnCount(2);
  m_results->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("詳細")});
  m_results->setRootIsDecorated(false);
  m_results->setUniformRowHeights(true);
  // The names of every hit set the first column's width, not only those in view (group titles
  // span both columns).
  m_results->header()->setResizeContentsPrecision(-1);
  m_results->installEventFilter(this);
  column->addWidget(m_results, 1);
  connect(m_results, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Open(item); });

  m_jockeyCaption = new QLabel(this);
  m_jockeyCaption->setObjectName(QStringLiteral("JockeyCaption"));
  m_jockeyCaption->hide();
  column->addWidget(m_jockeyCaption);
  // The six columns must match the order of the values array in ShowJockey.
  m_tallies = new QTableWidget(0, 6, this);
  m_tallies->setObjectName(QStringLiteral("JockeyTallies"));
  m_tallies->setHorizontalHeaderLabels({QStringLiteral("年"), QStringLiteral("1着"),
                                        QStringLiteral("2着"), QStringLiteral("3着"),
                                        QStringLiteral("着外"), QStringLiteral("騎乗数")});
  m_tallies->verticalHeader()->hide();
  m_tallies->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_tallies->verticalHeader()->setDefaultSectionSize(m_tallies->fontMetrics().height() + 6);
  m_tallies->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Keeps the keyboard with the query and the list; the tallies are only for reading.
  m_tallies->setFocusPolicy(Qt::NoFocus);
  m_tallies->setMaximumHeight(160);
  m_tallies->hide();
  column->addWidget(m_tallies);

  connect(m_query, &QLineEdit::textChanged, this, [this] { Search(); });
  connect(qApp, &QApplication::focusChanged, this, &SearchWindow::FocusChanged);
  // Comes last because it fills the tree built above, and because it creates m_index, which Search
  // dereferences without a test.
  Refresh();
}

SearchWindow::~SearchWindow() = default;

QMdiSubWindow* SearchWindow::ShowIn(QMdiArea* area) {
  QMdiSubWindow* sub = area->addSubWindow(this);
  // The area wraps the window in a frame of its own. The frame has to delete itself on closing as
  // well, or it would stay behind hidden in the area.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(kWindowSize);
  sub->move(0, 0);
  sub->show();
  area->setActiveSubWindow(sub);
  m_query->setFocus();
  return sub;
}

void SearchWindow::SetQuery(const QString& text) {
  // Setting an equal text would still clear the field's selection and undo history, so it is left
  // alone.
  if (m_query->text() == text) return;
  m_query->setText(text);
}

void SearchWindow::Refresh() {
  ReloadIfChanged();
  Search();
}

// True means that m_index was replaced and the positions in the tree are out of date: the caller
// must run Search next. The fingerprint is compared first, so an unchanged store costs no reload.
bool SearchWindow::ReloadIfChanged() {
  try {
    if (m_index && m_index->Fingerprint == SearchIndexFingerprint(m_dataDir)) return false;
    // Reading every year's results for a first index takes about a second on 18 years.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on either way out, also when loading throws; it runs before the handler
    // below is entered.
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    m_index = std::make_unique<SearchIndex>(LoadSearchIndex(m_dataDir));
  } catch (const std::exception&) {
    // An unreadable store finds nothing; the next refresh tries again.
    m_index = std::make_unique<SearchIndex>();
  }
  return true;
}

// Called for each focus change in the application, but acts only when the focus enters this window
// from outside. Moving between query and list does nothing; coming back from another application
// counts, since `old` is null then.
void SearchWindow::FocusChanged(QWidget* old, QWidget* now) {
  const bool comesIn = now != nullptr && isAncestorOf(now);
  const bool wasIn = old != nullptr && isAncestorOf(old);
  if (comesIn && !wasIn && ReloadIfChanged()) Search();
}

void SearchWindow::Search() {
  m_results->clear();
  SearchOptions options;
  options.Limit = kHitsPerKind;
  const SearchResult found = FindInIndex(*m_index, m_query->text().toStdString(), options);
  const SearchIndex& index = *m_index;
  auto group = [this](const QString& text) {
    // Passing the tree as parent adds the item at once, which must happen before it can be spanned
    // or expanded.
    auto* item = new QTreeWidgetItem(m_results, {text});
    // Enabled but not selectable, so a title does not look like a hit.
    item->setFlags(Qt::ItemIsEnabled);
    item->setFirstColumnSpanned(true);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setExpanded(true);
    return item;
  };
  auto hit = [](QTreeWidgetItem* parent, HitKind kind, size_t at, const QString& name,
                const QString& detail) {
    auto* item = new QTreeWidgetItem(parent, {name, detail});
    item->setData(0, kKindRole, static_cast<int>(kind));
    item->setData(0, kAtRole, static_cast<qulonglong>(at));
  };
  // A blank query leaves the tree empty. Any other text shows all three titles, even those with
  // 0件, so their order stays fixed.
  if (!m_query->text().trimmed().isEmpty()) {
    QTreeWidgetItem* horses = group(GroupText(QStringLiteral("馬"), found.Horses));
    for (const size_t at : found.Horses.At) {
      const HorseEntry& h = index.Horses[at];
      hit(horses, HorseHit, at, Q(h.Name),
          QStringLiteral("%1  %2戦  最終 %3")
              .arg(Q(h.RegNo))
              .arg(h.Runs)
              .arg(Q(RacePlaceText(h.LastRunKey))));
    }
    QTreeWidgetItem* races = group(GroupText(QStringLiteral("レース"), found.Races));
    for (const size_t at : found.Races.At) {
      const RaceEntry& r = index.Races[at];
      QString detail = Q(RacePlaceText(r.RaceKey)) + QStringLiteral("  ") + Q(RaceGradeText(r));
      if (!r.WinnerName.empty()) detail += QStringLiteral("  勝ち馬 ") + Q(r.WinnerName);
      // A race without its full name goes by its first short name, so an indexed race must have at
      // least one of the two; front() on an empty list is undefined.
      hit(races, RaceHit, at, Q(r.Name.empty() ? r.ShortNames.front() : r.Name), detail);
    }
    QTreeWidgetItem* jockeys = group(GroupText(QStringLiteral("騎手"), found.Jockeys));
    for (const size_t at : found.Jockeys.At) {
      const JockeyEntry& j = index.Jockeys[at];
      hit(jockeys, JockeyHit, at, Q(j.Name),
          QStringLiteral("%1  %2年 %3  最終騎乗 %4")
              .arg(Q(j.Code))
              .arg(m_tallyYear)
              .arg(TallyText(j.TallyOf(m_tallyYear)))
              .arg(Q(DateText(j.LastRide))));
    }
  }
  m_results->resizeColumnToContents(0);
  // The first hit becomes current, so Enter opens it straight after typing. With no hits this is
  // null and nothing is current.
  m_results->setCurrentItem(FirstHit());
}

QTreeWidgetItem* SearchWindow::FirstHit() const {
  for (int g = 0; g < m_results->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = m_results->topLevelItem(g);
    if (group->childCount() > 0) return group->child(0);
  }
  return nullptr;
}

// Lines up the hits of all groups without their titles, so a step crosses from one kind to the
// next: after the last of 30 horses, at 29, comes the first race, at 30.
void SearchWindow::Step(int delta) {
  std::vector<QTreeWidgetItem*> hits;
  for (int g = 0; g < m_results->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = m_results->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) hits.push_back(group->child(i));
  }
  if (hits.empty()) return;
  const auto current = std::find(hits.begin(), hits.end(), m_results->currentItem());
  // When no hit is current, either direction goes to the first one. The clamp stops at both ends
  // instead of wrapping round.
  int at = current == hits.end() ? 0 : static_cast<int>(current - hits.begin()) + delta;
  at = std::clamp(at, 0, static_cast<int>(hits.size()) - 1);
  m_results->setCurrentItem(hits[static_cast<size_t>(at)]);
  m_results->scrollToItem(hits[static_cast<size_t>(at)]);
}

// Jumps to the first hit of the next or previous kind that has any: from the horses, with no race
// found, page down lands on the jockeys. If there is none that way, the current item stays.
void SearchWindow::StepKind(int delta) {
  const QTreeWidgetItem* current = m_results->currentItem();
  const QTreeWidgetItem* group =
      current != nullptr && current->parent() ? current->parent() : current;
  // With nothing current g is -1, so a step down begins at the first group and a step up ends at
  // once. The cast is needed because Qt's lookup takes a non-const pointer.
  int g =
      group != nullptr ? m_results->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(group)) : -1;
  for (g += delta; g >= 0 && g < m_results->topLevelItemCount(); g += delta) {
    QTreeWidgetItem* next = m_results->topLevelItem(g);
    if (next->childCount() == 0) continue;
    m_results->setCurrentItem(next->child(0));
    m_results->scrollToItem(next->child(0));
    return;
  }
}

bool SearchWindow::OpenCurrent() {
  const QTreeWidgetItem* item = m_results->currentItem();
  // A group title, or no current item, falls back to the first hit; false is returned only when
  // the tree has no hits.
  if (item == nullptr || item->parent() == nullptr) item = FirstHit();
  if (item == nullptr) return false;
  Open(item);
  return true;
}

void SearchWindow::Open(const QTreeWidgetItem* item) {
  // Titles have to be turned away here: they carry no data, which would read as kind 0 and
  // position 0, the first horse of the index.
  if (item == nullptr || item->parent() == nullptr) return;
  const auto at = static_cast<size_t>(item->data(0, kAtRole).toULongLong());
  switch (item->data(0, kKindRole).toInt()) {
    case HorseHit:
      // The receiver may close this window, so nothing of it is used after the signal.
      emit horseOpened(Q(m_index->Horses[at].RegNo), Q(m_index->Horses[at].LastRunKey));
      break;
    case RaceHit:
      emit raceOpened(Q(m_index->Races[at].RaceKey));
      break;
    default:
      ShowJockey(at);
  }
}

// Fills the panel below the list instead of opening a card; `at` must be a position in the present
// index.
void SearchWindow::ShowJockey(size_t at) {
  const JockeyEntry& jockey = m_index->Jockeys[at];
  m_jockeyCaption->setText(QStringLiteral("%1 (%2)  %3年 %4")
                               .arg(Q(jockey.Name), Q(jockey.Code))
                               .arg(m_tallyYear)
                               .arg(TallyText(jockey.TallyOf(m_tallyYear))));
  // Removes the previous jockey's rows, since the loop only adds.
  m_tallies->setRowCount(0);
  // The map is ordered by year, so walking it backwards puts the newest year on top.
  for (auto it = jockey.Years.rbegin(); it != jockey.Years.rend(); ++it) {
    const int row = m_tallies->rowCount();
    m_tallies->insertRow(row);
    const FinishCounts& c = it->second;
    // The last value is the number of rides, the sum of the four finishes: 10, 8, 5 and 77 give
    // 100.
    const int values[] = {it->first, c[0], c[1], c[2], c[3], c[0] + c[1] + c[2] + c[3]};
    for (int col = 0; col < 6; ++col) {
      auto* cell = new QTableWidgetItem(QString::number(values[col]));
      cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      m_tallies->setItem(row, col, cell);
    }
  }
  m_jockeyCaption->show();
  m_tallies->show();
  // The list is shorter now: keep the jockey in view.
  if (QTreeWidgetItem* current = m_results->currentItem()) m_results->scrollToItem(current);
}

// Returning true swallows a key, so the watched widget does not act on it as well; anything not
// handled here goes on to it as usual.
bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
  // In the list only the paging keys are changed, to jump by kind; arrows and Enter keep the
  // tree's own behaviour.
  if (watched == m_results && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
      StepKind(key == Qt::Key_PageDown ? 1 : -1);
      return true;
    }
  }
  if (watched == m_query && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      Step(key == Qt::Key_Down ? 1 : -1);
      return true;
    }
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
      StepKind(key == Qt::Key_PageDown ? 1 : -1);
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The result is not needed: Enter is swallowed even when there is nothing to open.
      OpenCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Escape arrives here when the focused child leaves it unhandled. Inside an MDI area the frame is
// closed rather than the widget, so no empty frame remains; without a frame the window closes
// itself.
void SearchWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      sub->close();
    } else {
      close();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kv
