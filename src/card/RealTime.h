#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/NameValueList.h"
#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/Records.h"
#include "jvlink/JvLink.h"

namespace kv {

// The race card's live data through JV-Link's real-time deliveries: "0B31" (odds) for a race key,
// "0B12" (flash results) for a race key or a date. Odds go into the store's odds files and are
// read back from there (card/OddsLine.h); payouts stay with the card; the jockeys' flash results
// go into ThisWeekTally. Every read lets the message loop run once (Progress::Yield) before each
// JVRead, so the windows stay responsive while data arrives.

// What a card keeps of its real-time reads, until the next "速報" or odds read overwrites it.
struct FlashState {
  // The last "HR" record (719 bytes, as delivered) a real-time read received; "" before any.
  std::string PayoutRecord;
  // The result of the last "0B12" open for the race (0 = opened); kNoData before any.
  int FlashOpenResult = jv::kNoData;
  // The result of the read that followed it: true when only odds and payout files were met.
  bool FlashReadResult = false;
  // The race key (16 digits) of that open; its first 8 characters are the race date.
  std::string FlashKey;
  // yyyymmdd of the first day the current-block jockey tally covers.
  std::string TallyDate;
  // -1 when the tally came from the store; otherwise the highest race number seen in the flash
  // results of TallyDate (0 when none).
  int TallyRaces = -1;
};

// The race key of a card's race: characters 12-27 of its RaceLine.
std::string RealTimeRaceKey(const MeetingRace& race);

// After a successful JVRTOpen: reads and routes everything delivered until JVRead answers 0 or an
// error (below -1; ends the read silently). Records beginning "O1" or "HR1" are collected per
// delivered file; at each file's end an "O1" file is filed with StoreOdds into the store under
// `dataDir` (ProgramContext::DataDir), and the last whole record of an "HR" file becomes
// state.PayoutRecord. True unless a delivered file was neither odds nor payouts. Throws KvError
// when StoreOdds cannot make an odds folder.
bool RealTimeRead(JvLink& link, const std::filesystem::path& dataDir, FlashState& state,
                  Progress& progress);

// Fetches the race's odds: JVRTOpen("0B31", race key); when it answers 0, RealTimeRead; then
// JVClose. True when the open succeeded. The caller then reads the odds line from the store
// (RaceOddsLine), which still holds the odds stored earlier when the open failed.
bool RealTimeOdds(JvLink& link, const std::filesystem::path& dataDir, const MeetingRace& race,
                  FlashState& state, Progress& progress);

// The "速報" button without the window: FlashKey = the race key, FlashOpenResult =
// JVRTOpen("0B12", FlashKey), and when that is 0, FlashReadResult = RealTimeRead. Returns
// FlashOpenResult. The delivery stays open: the caller shows the payout flash and then calls
// JVClose.
int OpenFlash(JvLink& link, const std::filesystem::path& dataDir, const MeetingRace& race,
              FlashState& state, Progress& progress);

// Tallies one day's flash results from the open "0B12" delivery into `tally` by the rules of
// JockeyTally: the runner records ("SE" of data kind 5, 6 or 7) of `day` (yyyymmdd). Reads until
// JVRead answers 0 or an error. Returns the highest race number among those records, 0 when none.
int FlashDayTally(JvLink& link, NameValueList& tally, std::string_view day, Progress& progress);

// Builds context.ThisWeekTally from flash results when the race's date `raceDate` (yyyymmdd) is
// not in the calendar: from the race date, or from the day before when only that day has flash
// results, back over the consecutive earlier days with flash results. Sets
// context.ThisWeekDayCount to the number of days tallied, state.TallyDate to the first day walked
// (the race date when none) and state.TallyRaces to that day's highest race number (0 when none),
// which it returns. Every open is closed again.
int RealTimeKisyu(JvLink& link, ProgramContext& context, std::string_view raceDate,
                  FlashState& state, Progress& progress);

}  // namespace kv
