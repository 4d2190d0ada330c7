/*
 * Computes, stores and looks up how fast turf and dirt ran on each meeting day. A day's value is
 * the largest class-adjusted race ratio per surface: calendar slots lead to race lines, and each
 * race's key leads to its position line, record time and runner times. Sources fetches and caches
 * these inputs for the length of one call, so the table object itself keeps only the context.
 * Building fills in absent days, rebuilding recomputes days or starts over. Both work on a copy of
 * the caller's table: building hands it over before the save, rebuilding after it.
 */
#include "reftimes/TrackVariantTable.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "platform/MappedFile.h"
#include "position/PackedDigits.h"
#include "position/PositionFileIndex.h"
#include "position/PositionLine.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/ReferenceLists.h"
#include "reftimes/TrackVariantRules.h"
#include "store/Calendar.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

constexpr size_t kEntrySize = 8;
constexpr size_t kEntryDigits = 16;
// Four year digits plus the three slot characters; the key is also the start of the 16 digits.
constexpr size_t kKeyLength = 7;
constexpr size_t kRacesPerDay = 12;
constexpr size_t kRunnersPerRace = 18;
// Races and runners are found by line number alone: a day takes 12 * 18 = 216 runner lines, so day
// 3 of a meeting starts at index 432.
constexpr size_t kRunnersPerDay = kRacesPerDay * kRunnersPerRace;

// What the variant reads of one "RA" line of a race file.
struct RaceHead {
  // False for a line of another kind, which still takes up an element so that the index of every
  // race stays its line number.
  bool isRace = false;
  int raceType = 0;   // position 617
  int condition = 0;  // position 635, youngest age group
  int trackCode = 0;  // position 706
  std::string raceKey;
};

RaceHead RaceHeadOf(std::string_view line) {
  RaceHead head;
  if (line.substr(0, 2) != "RA") return head;
  head.isRace = true;
  head.raceType = FieldInt(line, 617, 2);
  head.condition = FieldInt(line, 635, 3);
  // The fallback 99 also meets the trackCode >= 51 test in DayVariantFrom, which skips the race.
  head.trackCode = FieldInt(line, 706, 2, 99);  // an unreadable track counts as no surface
  head.raceKey = RaceKey(line);
  return head;
}

std::vector<std::string> CalendarDays(const ProgramContext& context) {
  std::vector<std::string> days;
  const auto file = CalendarFile(context.DataDir);
  // Only a plain absence counts as a calendar without days; a lookup that reports an error goes on
  // to the read instead of passing for an empty calendar.
  if (const PathInfo info = Files().Info(file); info.kind == PathKind::Missing && info.error == 0) {
    return days;
  }
  Calendar(context.DataDir).ReadCalendar(days, file);
  return days;
}

// The non-empty course slots of a meeting-day line (characters 11, 14 and 17).
std::vector<std::string_view> DaySlots(std::string_view dayLine) {
  // The slots are views into dayLine, so that line must outlive them; the callers iterate over a
  // vector they keep for the whole walk.
  std::vector<std::string_view> slots;
  for (size_t start : {10u, 13u, 16u}) {
    if (dayLine.size() < start + 3 || dayLine[start] == '0') continue;
    slots.push_back(dayLine.substr(start, 3));
  }
  return slots;
}

bool IsScopeDigit(std::string_view scope) {
  return scope.size() == 1 && ((scope[0] >= '1' && scope[0] <= '9') || scope[0] == 'A');
}

}  // namespace

// Where the variant computations get the results files. A build keeps what it read of every
// meeting file (only the few fields the variant needs, a few kilobytes per meeting), so that a
// full rebuild reads each file once; single calls read afresh.
class TrackVariantTable::Sources {
 public:
  // With `keep` false each cache is emptied before another file is loaded, so it holds one file at
  // most. The context is kept by reference and must outlive this object.
  Sources(const ProgramContext& context, bool keep) : m_context(context), m_keep(keep) {}

  // The runner slots of a race named by its RaceKey; empty when it has no results file.
  std::vector<RunnerTime> RaceRunners(std::string_view raceKey) {
    const auto course = FieldDigits(raceKey, 9, 2);
    const auto meeting = FieldDigits(raceKey, 11, 2);
    const auto day = FieldDigits(raceKey, 13, 2);
    const auto race = FieldDigits(raceKey, 15, 2);
    // Day and race count from 1; a 0 would wrap around in the unsigned subtractions below.
    if (!course || !meeting || !day || !race || *meeting > 15 || *day < 1 || *race < 1) return {};
    const auto name = MeetingFileName(m_context.DataDir, StoreFile::ResultRunners,
                                      raceKey.substr(0, 4), *course, *meeting);
    if (!name) return {};
    const std::vector<RunnerTime>& all = Runners(WithDat(*name));
    // Day 2, race 3 starts at 1 * 216 + 2 * 18 = index 252. A file that ends early gives fewer
    // slots, or none.
    const size_t first = static_cast<size_t>(*day - 1) * kRunnersPerDay +
                         static_cast<size_t>(*race - 1) * kRunnersPerRace;
    std::vector<RunnerTime> slots;
    for (size_t i = first; i < first + kRunnersPerRace && i < all.size(); ++i) {
      slots.push_back(all[i]);
    }
    return slots;
  }

  // The position line of a race (its RaceKey): from PositionIndex when the program holds it, else
  // from Data/position.dat. A damaged or unreadable file gives no lines, as an index whose load
  // failed at start did; the start reported it.
  std::optional<std::string_view> PositionLine(std::string_view raceKey) {
    const NameValueList& loaded = m_context.PositionIndex;
    // A filled index is final: a race it lacks is not looked for in the file.
    if (!loaded.Empty()) {
      const std::optional<size_t> entry = loaded.IndexOfName(raceKey);
      if (!entry) return std::nullopt;
      return NameValueList::ValueOf(loaded[*entry]);
    }
    if (!m_positionsOpened) OpenPositions();
    return m_positions ? m_positions->Line(raceKey) : std::nullopt;
  }

  // The race lines of one day of a meeting; empty without a race file.
  std::vector<RaceHead> DayRaces(std::string_view year, int course, int meeting, int day) {
    // As in RaceRunners, a day below 1 would wrap around in the unsigned index.
    if (day < 1) return {};
    const auto name =
        MeetingFileName(m_context.DataDir, StoreFile::ResultRaces, year, course, meeting);
    if (!name) return {};
    const std::vector<RaceHead>& all = Races(WithDat(*name));
    const size_t first = static_cast<size_t>(day - 1) * kRacesPerDay;
    std::vector<RaceHead> races;
    for (size_t i = first; i < first + kRacesPerDay && i < all.size(); ++i) {
      races.push_back(all[i]);
    }
    return races;
  }

 private:
  // Returns a reference into `cache`, keyed by the file's path. Map elements do not move when
  // others are added, but without m_keep the next file not yet cached clears them all, so
  // RaceRunners and DayRaces copy out what they need before they return.
  template <typename Item, typename Parse>
  const std::vector<Item>& Cached(std::unordered_map<std::string, std::vector<Item>>& cache,
                                  const std::filesystem::path& file, Parse parse) {
    const std::string name = file.string();
    if (auto found = cache.find(name); found != cache.end()) return found->second;
    if (!m_keep) cache.clear();
    std::vector<Item> items;
    // A results file that is there but cannot be read stops the build: taken for a missing one, it
    // would zero the variants of its days.
    for (const auto& line : SplitLines(ReadFileBytes(file).value_or(""))) {
      items.push_back(parse(line));
    }
    // The result for a missing file is cached too, so a build does not look for it again with
    // every race.
    return cache.emplace(name, std::move(items)).first->second;
  }
  const std::vector<RunnerTime>& Runners(const std::filesystem::path& file) {
    return Cached(m_runners, file, RunnerTimeOf);
  }
  const std::vector<RaceHead>& Races(const std::filesystem::path& file) {
    return Cached(m_races, file, RaceHeadOf);
  }

  void OpenPositions() {
    // Set before the attempt, so that a file that cannot be used is tried once per Sources and not
    // once per race.
    m_positionsOpened = true;
    const std::filesystem::path file = PositionDataFile(m_context);
    std::optional<MappedFile> mapped = MappedFile::Open(file);
    if (!mapped) return;
    try {
      // A KvError leaves m_positions null; PositionLine then answers with no line and
      // RaceVariantFrom with 0.
      m_positions = std::make_unique<PositionFileIndex>(std::move(*mapped), file);
    } catch (const KvError&) {
    }
  }

  const ProgramContext& m_context;
  bool m_keep;
  bool m_positionsOpened = false;
  std::unique_ptr<PositionFileIndex> m_positions;
  std::unordered_map<std::string, std::vector<RunnerTime>> m_runners;
  std::unordered_map<std::string, std::vector<RaceHead>> m_races;
};

namespace {

// `sources` is a deduced parameter because Sources is a private nested class, which a free
// function cannot name. The checks run from cheap to costly, and the runner file is opened only
// once a record is known.
int RaceVariantFrom(const ProgramContext& context, auto& sources, std::string_view raceKey) {
  const std::optional<std::string_view> position = sources.PositionLine(raceKey);
  if (!position) return 0;
  const std::string_view line = *position;
  // The length is tested first: the pieces cut out below reach up to character 22.
  if (line.size() < 24 || PositionTrackCode(line) >= 51) return 0;
  // The layout key has eight characters: 9-10, 17-20 and 21-22 of the position line, joined
  // without separators.
  const std::string courseKey = std::string(line.substr(8, 2)) + std::string(line.substr(16, 4)) +
                                std::string(line.substr(20, 2));
  const int record = RecordTenths(context.RecordTimeList, courseKey);
  if (record == 0) return 0;  // every ratio against a missing record is 0
  const std::vector<RunnerTime> runners = sources.RaceRunners(raceKey);
  return BestRecordRatio(line, record, runners);
}

std::string DayVariantFrom(const ProgramContext& context, auto& sources, std::string_view date,
                           std::string_view slot) {
  const std::string_view year = date.substr(0, 4);
  std::string slotText(slot.substr(0, 3));
  // A short slot is filled up so that all three characters can be read: "5" becomes "500", whose
  // day 0 gives no races.
  slotText.resize(3, '0');
  // Starting from 0 means that a surface without a counting race is written as "0000", the mark
  // for no data.
  int turf = 0;
  int dirt = 0;
  const auto races = sources.DayRaces(year, HexDigitValue(slotText[0]), HexDigitValue(slotText[1]),
                                      HexDigitValue(slotText[2]));
  for (const RaceHead& race : races) {
    if (!race.isRace || race.trackCode >= 51) continue;
    const Surface surface = SurfaceOf(race.trackCode);
    if (surface == Surface::None || !IsVariantClass(race.raceType, race.condition)) continue;
    const int v = RaceVariantFrom(context, sources, race.raceKey);
    // A turf race of type 11 and condition 703 with ratio 960 gives 960 * 1000 / 982 = 977; one of
    // type 13 and condition 5 with ratio 970 stays 970. With just these two the day's turf variant
    // is 977, although the second race had the higher raw ratio.
    const int value = ClassVariant(race.raceType, race.condition, surface, v).value_or(0);
    int& best = surface == Surface::Turf ? turf : dirt;
    best = std::max(best, value);
  }
  return DayVariantText(year, slotText, turf, dirt);
}

}  // namespace

TrackVariantTable::TrackVariantTable(const ProgramContext& context) : m_context(context) {}
TrackVariantTable::~TrackVariantTable() = default;

size_t TrackVariantTable::LoadTrackVariants(NameValueList& list,
                                            const std::filesystem::path& path) const {
  list.Clear();
  const std::string bytes = ReadFileBytes(path).value_or("");
  std::vector<std::string> entries;
  entries.reserve(bytes.size() / kEntrySize);
  for (size_t offset = 0; offset + kEntrySize <= bytes.size(); offset += kEntrySize) {
    const std::string digits = UnpackDecimal(std::string_view(bytes).substr(offset, kEntrySize));
    // The digits "2019538009770981" become the entry "2019538=2019538009770981": the key is
    // repeated in the value, so saving needs the value alone.
    entries.push_back(digits.substr(0, kKeyLength) + "=" + digits);
  }
  list.Assign(std::move(entries));
  return list.Count();
}

// An empty list still creates an empty file where there is none, because an absent file compares
// unequal to empty bytes.
size_t TrackVariantTable::SaveTrackVariants(const NameValueList& list,
                                            const std::filesystem::path& path) const {
  std::string bytes;
  bytes.reserve(list.Count() * kEntrySize);
  for (const auto& entry : list.Lines()) {
    const size_t eq = entry.find('=');
    // An entry without "=" is taken as the digits themselves.
    std::string digits = eq == std::string::npos ? entry : entry.substr(eq + 1);
    digits.resize(kEntryDigits, '0');  // a short entry must not shift the ones after it
    AppendPackedDigits(bytes, digits);
  }
  // A Dornet.dat that could not be read at start left the list without its days; it must not be
  // replaced by the list. One that holds these bytes already stays as it is.
  if (ReadFileBytes(path) != bytes) WriteFileAtomically(path, bytes);
  return list.Count();
}

// Each call starts with empty caches and reads its files again, so a caller with many races pays
// for every one.
int TrackVariantTable::RaceVariant(std::string_view raceKey) const {
  Sources sources(m_context, false);
  return RaceVariantFrom(m_context, sources, raceKey);
}

std::string TrackVariantTable::DayVariant(std::string_view date, std::string_view slot) const {
  // Race and runner files have separate caches, so even without keeping, the races of one meeting
  // share a single read of its runner file.
  Sources sources(m_context, false);
  return DayVariantFrom(m_context, sources, date, slot);
}

void TrackVariantTable::BuildTrackVariants(NameValueList& table, Progress& progress) const {
  const std::vector<std::string> days = CalendarDays(m_context);
  // Working on a copy leaves `table` as it was if a file read throws halfway through.
  NameValueList built = table;
  progress.SetMax(static_cast<int>(days.size()));
  Sources sources(m_context, true);
  for (const auto& day : days) {
    for (std::string_view slot : DaySlots(day)) {
      const std::string key = day.substr(0, 4) + std::string(slot);
      // Days already present are never recomputed here, even when their results have changed
      // since; that takes RebuildTrackVariants.
      if (built.Contains(key)) continue;
      std::string variant = DayVariantFrom(m_context, sources, day, slot);
      if (IsEmptyDayVariant(variant)) continue;
      built.Add(key + "=" + variant);
    }
    progress.Step();
  }
  // Handed over before the save, so the new days stay in memory even if writing fails.
  table = std::move(built);
  SaveTrackVariants(table, m_context.StorePath() / "Dornet.dat");
}

void TrackVariantTable::RebuildTrackVariants(NameValueList& table, std::string_view scope,
                                             Progress& progress) const {
  const bool all = scope == "0";
  // The scope is checked before progress, status text or table is touched.
  if (!all && !IsScopeDigit(scope)) {
    throw KvError("Track variant scope must be 0 or one course digit 1-9 or A, not \"" +
                  std::string(scope) + "\"");
  }
  const std::vector<std::string> days = CalendarDays(m_context);
  progress.SetMax(static_cast<int>(days.size()));
  progress.SetStatusText(all ? "馬場差の構築" : "馬場差の再構築");
  NameValueList rebuilt = all ? NameValueList() : table;
  // Replacements wait until the walk is done: setting an entry drops the list's lookup index.
  std::vector<std::pair<size_t, std::string>> replaced;
  Sources sources(m_context, true);
  for (const auto& day : days) {
    for (std::string_view slot : DaySlots(day)) {
      const std::string key = day.substr(0, 4) + std::string(slot);
      if (all) {
        // The key holds no month or day, so if the calendar names the same slot twice in a year,
        // the entry made from the earlier line stands.
        if (rebuilt.Contains(key)) continue;
        std::string variant = DayVariantFrom(m_context, sources, day, slot);
        if (!IsEmptyDayVariant(variant)) rebuilt.Add(key + "=" + variant);
      } else if (slot[0] == scope[0]) {
        // In this branch `rebuilt` does not change during the walk, so the indexes collected stay
        // valid until they are used below.
        const auto index = rebuilt.IndexOfName(key);
        if (!index) continue;
        replaced.emplace_back(*index, key + "=" + DayVariantFrom(m_context, sources, day, slot));
      }
    }
    progress.Step();
  }
  // All replacements go into one copy of the lines and return in a single Assign; for scope "0"
  // there are none and the list passes through unchanged.
  std::vector<std::string> lines = rebuilt.Lines();
  for (auto& [index, entry] : replaced) lines[index] = std::move(entry);
  rebuilt.Assign(std::move(lines));
  progress.SetStatusText("");
  SaveTrackVariants(rebuilt, m_context.StorePath() / "Dornet.dat");
  table = std::move(rebuilt);
}

// Month-day (characters 5-8) and race (15-16) are left out, so all races of one meeting day share
// a key: "2019080305030811" gives "2019538".
std::string MeetingDayKey(std::string_view raceKey) {
  return std::string(raceKey.substr(0, 4)) + SmallHex(FieldInt(raceKey, 9, 2)) +
         SmallHex(FieldInt(raceKey, 11, 2)) + SmallHex(FieldInt(raceKey, 13, 2));
}

std::string TrackVariantRebuildScope(std::string_view changedCourses) {
  // One character stands for one changed course: "5" stays "5", "58" becomes "0". The empty answer
  // is no valid scope for RebuildTrackVariants, which throws on it, so a caller must skip the
  // rebuild then.
  if (changedCourses.size() <= 1) return std::string(changedCourses);
  return "0";
}

int TrackVariantOf(const NameValueList& trackVariants, std::string_view meetingDayKey,
                   int trackCode) {
  const Surface surface = SurfaceOf(trackCode);
  if (surface == Surface::None) return 0;
  const auto index = trackVariants.IndexOfName(meetingDayKey);
  if (!index) return 0;
  const std::string_view value = NameValueList::ValueOf(trackVariants[*index]);
  if (value.size() < kEntryDigits) return 0;
  // Characters 9-12 are turf and 13-16 dirt: "2019538009770981" gives 977 or 981. A 0 can mean an
  // absent day, an unreadable field or a stored 0, so callers must take it as no data.
  return FieldDigits(value, surface == Surface::Turf ? 9 : 13, 4).value_or(0);
}

}  // namespace kv
