// The race card's live data on the sample's drawn day, through the folder-backed JV-Link over the
// sample's real-time folders: odds stored and read back with their status and cells, the payout
// flash of run and unrun races, the flash jockey tally of the day and of the day after, and
// kelvane-cli flash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "SampleStore.h"
#include "base/SoftwareId.h"
#include "card/OddsLine.h"
#include "card/PayoutFlash.h"
#include "card/RealTime.h"
#include "jvlink/FolderJvLink.h"
#include "platform/FileIo.h"
#include "store/JvRecord.h"
#include "store/OddsStore.h"
#include "support/CliRunner.h"

namespace kv::integration {
namespace {

const CurrencyFormat kYen{"¥", ","};

// The records of the files of a real-time folder that hold `type` records of `length` bytes, in
// file-name order (the delivery order).
std::vector<std::string> RealtimeRecords(const fs::path& folder, const std::string& type,
                                         size_t length) {
  std::set<fs::path> files;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(folder, ec)) files.insert(item.path());
  std::vector<std::string> records;
  for (const fs::path& file : files) {
    const std::string bytes = ReadFileBytes(file).value_or("");
    if (!bytes.starts_with(type)) continue;
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
      records.push_back(bytes.substr(at, length));
    }
  }
  return records;
}

// What the odds column shows of delivered win odds: tenths with one decimal and two blanks, or
// the field as it is when it is not a number.
std::string WinOddsText(const std::string& odds) {
  if (!AllDigitText(odds)) return odds;
  const int v = std::stoi(odds);
  return std::to_string(v / 10) + "." + std::to_string(v % 10) + "  ";
}

class RealTimeSample : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sample.Problem(), "");
    ASSERT_EQ(StartProgram(context, sample.DataDir(), temp.path() / "user"),
              std::vector<std::string>{});
    day = sample.Summary().drawnDay;
    ASSERT_EQ(OpenMeetingDay(context, day).MissingFiles, std::vector<std::string>{});
    ASSERT_EQ(context.CurrentMeetingDay.Date, day);
    settings.Write(kJvLinkSourceSetting, sample.Source().string());
    link = std::make_unique<FolderJvLink>(settings, temp.path() / "cache");
    ASSERT_EQ(link->JVInit(kSoftwareId), jv::kOk);
    for (MeetingCourse& course : context.CurrentMeetingDay.Courses) {
      for (MeetingRace& race : course.Races) {
        if (!race.RaceNo.empty()) races.push_back(&race);
      }
    }
    ASSERT_FALSE(races.empty());
    dayRunners = RealtimeRecords(sample.Source() / "realtime" / "0B12" / day, "SE", 555);
  }

  fs::path Realtime(const std::string& spec, const MeetingRace& race) const {
    return sample.Source() / "realtime" / spec / RealTimeRaceKey(race);
  }
  // The horse number that won the race by the day's flash results; "" when it was not run.
  std::string Winner(const MeetingRace& race) const {
    for (const std::string& runner : dayRunners) {
      if (RaceKey(runner) == RealTimeRaceKey(race) && Number(runner, 335, 2) == 1) {
        return Cut(runner, 29, 2);
      }
    }
    return "";
  }

  const SampleStore& sample = SharedSampleStore();
  TempDir temp;
  ProgramContext context;
  MemorySettingsStore settings;
  std::unique_ptr<FolderJvLink> link;
  std::string day;
  std::vector<MeetingRace*> races;
  std::vector<std::string> dayRunners;
  FlashState state;
  NoProgress progress;
};

TEST_F(RealTimeSample, OddsOfEveryRaceComeThroughTheStore) {
  // Odds go into a store of their own so that the shared sample store stays as imported.
  const fs::path oddsHome = temp.path() / "odds";
  int final = 0, current = 0;
  for (MeetingRace* race : races) {
    SCOPED_TRACE(RealTimeRaceKey(*race));
    const std::vector<std::string> delivered = RealtimeRecords(Realtime("0B31", *race), "O1", 962);
    ASSERT_FALSE(delivered.empty());
    const std::string& odds = delivered.back();
    EXPECT_EQ(RaceOddsLine(oddsHome, *race), OddsFillerLine());
    ASSERT_TRUE(RealTimeOdds(*link, oddsHome, *race, state, progress));

    const std::string line = RaceOddsLine(oddsHome, *race);
    const std::string time = Cut(odds, 28, 8);
    const bool run = !Winner(*race).empty();
    EXPECT_EQ(time == "00000000", run);  // final odds exactly for the races already run
    EXPECT_EQ(OddsStatusText(line),
              run ? "確定" : time.substr(4, 2) + ":" + time.substr(6, 2) + " 現在");
    (run ? final : current)++;
    for (size_t n = 1; n <= race->Horses->size(); ++n) {
      EXPECT_EQ(OddsCell(OddsField(line, static_cast<int>(n))).text,
                WinOddsText(Cut(odds, 46 + 8 * (n - 1), 4)))
          << "horse " << n;
    }
  }
  EXPECT_GT(final, 0);
  EXPECT_GT(current, 0);
}

TEST_F(RealTimeSample, FlashShowsThePayoutsOfRunRacesOnly) {
  int shown = 0;
  for (MeetingRace* race : races) {
    SCOPED_TRACE(RealTimeRaceKey(*race));
    const int result = OpenFlash(*link, context.DataDir, *race, state, progress);
    link->JVClose();
    const std::string winner = Winner(*race);
    if (winner.empty()) {
      EXPECT_EQ(result, jv::kNoData);
      EXPECT_EQ(PayoutFlash(state, day, kPayoutBaseWidth, kYen).message,
                "このレースの払い戻しに関する速報データは\r\n\r\nまだ提供されていません。");
      continue;
    }
    ASSERT_EQ(result, jv::kOk);
    EXPECT_TRUE(state.FlashReadResult);
    EXPECT_EQ(state.PayoutRecord, RealtimeRecords(Realtime("0B12", *race), "HR", 719).back());
    const PayoutFlashContent content = PayoutFlash(state, day, kPayoutBaseWidth, kYen);
    ASSERT_TRUE(content.panelShown);
    const std::string number = std::to_string(std::stoi(winner));
    EXPECT_EQ(content.labels[0].substr(0, 4), std::string(3 - number.size(), ' ') + number + " ")
        << content.labels[0];
    for (const std::string& label : content.labels) {
      // Each label ends in an amount and the blank left of its " / ", or says nothing was sold.
      const bool amount = label.size() > 2 && label.back() == ' ' &&
                          std::isdigit(static_cast<unsigned char>(label[label.size() - 2]));
      EXPECT_TRUE(amount || label == "発売なし") << label;
    }
    ++shown;
  }
  EXPECT_GT(shown, 0);
}

TEST_F(RealTimeSample, FlashTallyCoversTheDrawnDayAlsoFromTheDayAfter) {
  size_t started = 0;
  std::set<std::string> runRaces;
  int highestRace = 0;
  for (const std::string& runner : dayRunners) {
    const int abnormal = Number(runner, 332, 1), finish = Number(runner, 335, 2);
    if (abnormal >= 1 && abnormal <= 3 && (finish < 1 || finish > 3)) continue;
    ++started;
    runRaces.insert(RaceKey(runner));
    highestRace = std::max(highestRace, Number(runner, 26, 2));
  }
  ASSERT_GT(started, 0u);

  EXPECT_EQ(RealTimeKisyu(*link, context, day, state, progress), highestRace);
  EXPECT_EQ(state.TallyDate, day);
  EXPECT_EQ(context.ThisWeekDayCount, 1);
  size_t rides = 0, wins = 0;
  for (const std::string& line : context.ThisWeekTally.Lines()) {
    for (size_t at = 6; at < 18; at += 3) rides += static_cast<size_t>(Number(line, at + 1, 3));
    wins += static_cast<size_t>(Number(line, 7, 3));
  }
  EXPECT_EQ(rides, started);
  EXPECT_GE(wins, runRaces.size());
  const std::vector<std::string> tally = context.ThisWeekTally.Lines();

  // The next day has no flash results of its own: the tally starts from the drawn day.
  EXPECT_EQ(RealTimeKisyu(*link, context, sample.Summary().undrawnDay, state, progress),
            highestRace);
  EXPECT_EQ(state.TallyDate, day);
  EXPECT_EQ(context.ThisWeekTally.Lines(), tally);
}

TEST_F(RealTimeSample, CliPrintsTheFlashAsTheWindowShowsIt) {
  ASSERT_TRUE(fs::exists(KELVANE_CLI_PATH)) << "build kelvane-cli first";
  const std::string environment = "XDG_CONFIG_HOME=" + ShellQuote((temp.path() / "cfg").string());
  ASSERT_EQ(RunCli("link source " + ShellQuote(sample.Source().string()), environment).status, 0);
  const std::string home = "--home " + ShellQuote(sample.DataDir().string()) + " ";

  const MeetingRace* run = nullptr;
  const MeetingRace* unrun = nullptr;
  for (const MeetingRace* race : races) (Winner(*race).empty() ? unrun : run) = race;
  ASSERT_TRUE(run && unrun);
  auto command = [&](const MeetingRace& race) {
    for (size_t slot = 0; slot < context.CurrentMeetingDay.Courses.size(); ++slot) {
      for (const MeetingRace& listed : context.CurrentMeetingDay.Courses[slot].Races) {
        if (&listed == &race) {
          return home + "flash " + day + " " + std::to_string(slot + 1) + " " + race.RaceNo;
        }
      }
    }
    return std::string();
  };

  const CliRun payouts = RunCli(command(*run), environment);
  ASSERT_EQ(payouts.status, 0) << payouts.out;
  size_t lines = 0;
  for (size_t at = 0; at < payouts.out.size(); at = payouts.out.find('\n', at) + 1) {
    const std::string line = payouts.out.substr(at, payouts.out.find('\n', at) - at);
    if (lines < kPayoutCaptions.size() && line.starts_with(std::string(kPayoutCaptions[lines]))) {
      ++lines;
    } else {
      EXPECT_TRUE(line.starts_with("\t")) << line;  // the second line of a label
    }
  }
  EXPECT_EQ(lines, kPayoutCaptions.size()) << payouts.out;
  const std::string winner = std::to_string(std::stoi(Winner(*run)));
  EXPECT_EQ(payouts.out.substr(0, std::string("単 勝\t").size() + 3),
            "単 勝\t" + std::string(3 - winner.size(), ' ') + winner);

  const CliRun message = RunCli(command(*unrun), environment);
  ASSERT_EQ(message.status, 0);
  EXPECT_TRUE(message.out.starts_with("このレースの払い戻しに関する速報データは\n\n"))
      << message.out;
  EXPECT_EQ(RunCli(home + "flash " + day + " 1").status, 2);
}

}  // namespace
}  // namespace kv::integration
