/*
 * Reads JV-Link's real-time deliveries and routes them: odds to the store, the last payout record
 * to the FlashState, runner results to the jockey tally. The reading functions share ReadDelivery
 * and differ in the filter and the file-end callback they pass. They need a delivery that has been
 * opened successfully. RealTimeOdds and RealTimeKisyu close what they open, while OpenFlash
 * normally leaves its delivery open for the caller.
 */
#include "card/RealTime.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "import/RecordRouting.h"
#include "store/JockeyTally.h"
#include "store/JvRecord.h"
#include "store/OddsStore.h"
#include "store/StoreEncoding.h"

namespace kv {
namespace {

constexpr const char* kFlashSpec = "0B12";
constexpr const char* kOddsSpec = "0B31";
// FlashDayTally cuts a file's joined records at this stride, so every collected record must have
// exactly this length in bytes.
constexpr size_t kRunnerLength = 555;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsFlashRunner(std::string_view record) {
  return StartsWith(record, "SE5") || StartsWith(record, "SE6") || StartsWith(record, "SE7");
}

// JVClose when the scope ends, also when a store write throws in between.
class CloseOnExit {
 public:
  explicit CloseOnExit(JvLink& link) : m_link(link) {}
  ~CloseOnExit() { m_link.JVClose(); }
  CloseOnExit(const CloseOnExit&) = delete;
  CloseOnExit& operator=(const CloseOnExit&) = delete;

 private:
  JvLink& m_link;
};

// Serves the records of the open delivery file by file: `keep` says which records are collected,
// `fileEnd` receives each file's collected content. Stops at 0 or an error below -1.
template <typename Keep, typename FileEnd>
void ReadDelivery(JvLink& link, Progress& progress, Keep keep, FileEnd fileEnd) {
  std::string content, record, fileName;
  for (;;) {
    progress.Yield();
    const int result = link.JVRead(record, fileName);
    if (result > 0) {
      // JVRead's result is the byte count; the smaller of it and the buffer's size keeps the view
      // inside the buffer.
      const std::string_view bytes(record.data(),
                                   std::min(record.size(), static_cast<size_t>(result)));
      if (keep(bytes)) content += bytes;
    } else if (result == jv::kEndOfFile) {
      fileEnd(std::string_view(content));
      content.clear();
    } else {
      return;
    }
  }
}

std::optional<std::string> DayBefore(std::string_view yyyymmdd) {
  const auto date = ParseYmd(yyyymmdd);
  if (!date) return std::nullopt;
  // Going through sys_days handles month and year ends: 20240301 becomes 20240229.
  return FormatYmd(
      std::chrono::year_month_day{std::chrono::sys_days{*date} - std::chrono::days{1}});
}

}  // namespace

std::string RealTimeRaceKey(const MeetingRace& race) {
  return std::string(Field(race.RaceLine, 12, 16));
}

bool RealTimeRead(JvLink& link, const std::filesystem::path& dataDir, FlashState& state,
                  Progress& progress) {
  bool onlyOddsAndPayouts = true;
  ReadDelivery(
      link, progress,
      [](std::string_view record) { return StartsWith(record, "O1") || StartsWith(record, "HR1"); },
      [&](std::string_view content) {
        if (StartsWith(content, "O1")) {
          StoreOdds(dataDir, content, progress);
        } else if (StartsWith(content, "HR")) {
          std::string payout = LastPayoutRecord(content);
          // A file without a whole payout record leaves the payout received earlier in place.
          if (!payout.empty()) state.PayoutRecord = std::move(payout);
        } else {
          // A file of another kind arrives here empty, because the filter kept none of its
          // records, and so starts with neither prefix.
          onlyOddsAndPayouts = false;
        }
      });
  return onlyOddsAndPayouts;
}

bool RealTimeOdds(JvLink& link, const std::filesystem::path& dataDir, const MeetingRace& race,
                  FlashState& state, Progress& progress) {
  // Created before the open, so JVClose runs even when the open fails.
  CloseOnExit close(link);
  const bool opened = link.JVRTOpen(kOddsSpec, RealTimeRaceKey(race)) == jv::kOk;
  if (opened) RealTimeRead(link, dataDir, state, progress);
  return opened;
}

int OpenFlash(JvLink& link, const std::filesystem::path& dataDir, const MeetingRace& race,
              FlashState& state, Progress& progress) {
  state.FlashKey = RealTimeRaceKey(race);
  state.FlashOpenResult = link.JVRTOpen(kFlashSpec, state.FlashKey);
  if (state.FlashOpenResult == jv::kOk) {
    try {
      // Set only after a successful open; otherwise it keeps the value of an earlier read, so
      // FlashOpenResult has to be looked at first.
      state.FlashReadResult = RealTimeRead(link, dataDir, state, progress);
    } catch (...) {
      // On an exception the caller gets no result to act on, so the delivery is closed here before
      // passing it on.
      link.JVClose();
      throw;
    }
  }
  return state.FlashOpenResult;
}

int FlashDayTally(JvLink& link, NameValueList& tally, std::string_view day, Progress& progress) {
  int highestRace = 0;
  ReadDelivery(link, progress, IsFlashRunner, [&](std::string_view content) {
    if (!IsFlashRunner(content)) return;
    // Only whole records are taken: 1200 bytes give records at 0 and 555, and the last 90 bytes
    // are ignored.
    for (size_t at = 0; at + kRunnerLength <= content.size(); at += kRunnerLength) {
      const std::string_view runner = content.substr(at, kRunnerLength);
      if (RecordDate(runner) != day || !IsFlashRunner(runner)) continue;
      JockeyTally(tally, runner);
      highestRace = std::max(highestRace, FieldInt(runner, 26, 2));
    }
  });
  return highestRace;
}

int RealTimeKisyu(JvLink& link, ProgramContext& context, std::string_view raceDate,
                  FlashState& state, Progress& progress) {
  context.ThisWeekTally.Clear();
  context.ThisWeekDayCount = 0;
  state.TallyDate = std::string(raceDate);
  state.TallyRaces = 0;

  std::optional<std::string> start;
  // This open only tests whether the day has flash results; it is closed at once because the loop
  // below opens the same day again.
  if (link.JVRTOpen(kFlashSpec, state.TallyDate) == jv::kOk) {
    link.JVClose();
    start = state.TallyDate;
  } else if (auto before = DayBefore(raceDate);
             before && link.JVRTOpen(kFlashSpec, *before) == jv::kOk) {
    link.JVClose();
    start = before;
  }
  if (!start) return 0;

  state.TallyDate = *start;
  // Covers a read that throws and the failed open that ends the loop; the JVClose inside the loop
  // frees the link for the next day.
  CloseOnExit close(link);
  std::optional<std::string> day = start;
  while (day && link.JVRTOpen(kFlashSpec, *day) == jv::kOk) {
    const int races = FlashDayTally(link, context.ThisWeekTally, *day, progress);
    // Only the first, latest day sets TallyRaces. With results for the 26th and 25th but not the
    // 24th, the count ends at 2 and TallyRaces belongs to the 26th.
    if (context.ThisWeekDayCount++ == 0) state.TallyRaces = races;
    day = DayBefore(*day);
    link.JVClose();
  }
  return state.TallyRaces;
}

}  // namespace kv
