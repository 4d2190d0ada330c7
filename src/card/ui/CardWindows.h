#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QWidget;

namespace kv {

class CardReadCache;
class PayoutFlashBox;
class MainFrame;
class RaceCardWindow;

// The one owner of the open race cards and of "the current card": the newest opened, and when it
// closes the newest still open. Windows of later folders (horse history, furlong chart, rates,
// filter results, prediction sheet) ask Current() and connect to the signals below; the card
// announces through them what the user asked for. Created after the main window and passed by
// reference to the install functions.
class CardWindows : public QObject {
  Q_OBJECT
 public:
  explicit CardWindows(MainFrame& main);
  ~CardWindows() override;

  // Opens a card on race `raceNo` (1-12) of course `courseIndex` (0-based) of CurrentMeetingDay;
  // it becomes the current card.
  RaceCardWindow* Open(int courseIndex, int raceNo);

  RaceCardWindow* Current() const;
  // The open cards, oldest first.
  std::vector<RaceCardWindow*> Cards() const;

  // A window whose visibility suspends every card's arrow-key and wheel handling (rate windows,
  // prediction sheet, ratio editor).
  void AddHighlightBlocker(QWidget* window);
  bool HighlightBlocked() const;

  // The read cache of the cards' builds: each store file is read once for all cards of the day.
  CardReadCache& Cache() { return *m_cache; }
  // Keeps the line spans of the results files the cards' builds walked (CardReadCache::
  // KeepLineSpans) once the message loop is idle again, so that the card shows first.
  void KeepLineSpansSoon();
  // The payout flash window of the run, shown by the cards' "速報".
  PayoutFlashBox* PayoutFlash() const { return m_payoutFlash; }

  // Called by the card itself.
  void CardClosed(RaceCardWindow* card);

 signals:
  void CurrentCardChanged(kv::RaceCardWindow* card);
  void HorseHistoryRequested(kv::RaceCardWindow* card, int runnerIndex);
  void FurlongChartRequested(kv::RaceCardWindow* card);
  void RateWindowRequested(kv::RaceCardWindow* card, int column);
  void FilterResultsRequested(kv::RaceCardWindow* card);
  void PredictionRequested(kv::RaceCardWindow* card);
  void CardClosing(kv::RaceCardWindow* card);
  void CardMoved(kv::RaceCardWindow* card);

 private:
  MainFrame& m_main;
  std::unique_ptr<CardReadCache> m_cache;
  PayoutFlashBox* m_payoutFlash = nullptr;
  std::vector<QPointer<RaceCardWindow>> m_cards;
  std::vector<QPointer<QWidget>> m_blockers;
  bool m_keepSpansPosted = false;
};

}  // namespace kv
