/*
 * Finds the store lines a race card build asks for. Line-file and position lookups turn their key
 * into a path and read it through the shared cache, while horse index pairs are opened and held
 * here. A key that names no file gives nullptr, nullopt or an empty list. The lookups are const
 * but fill the two maps without a lock, so threads must not share an object.
 */
#include "card/CardSources.h"

#include <algorithm>

#include "reftimes/ReferenceLists.h"
#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/LineSpansFile.h"
#include "store/StorePaths.h"

namespace kv {

CardSources::CardSources(const ProgramContext& context, CardReadCache& cache)
    : context(context), cache(cache) {}

// Defined here because the header only forward-declares HorseIndexPair, and unique_ptr needs the
// full type to delete it.
CardSources::~CardSources() = default;

const CachedLineFile* CardSources::MeetingFile(bool races, std::string_view year, int course,
                                               int meeting) const {
  // The cached pointers die at the next BeginBuild, so the map is dropped before one from an older
  // build can be returned.
  if (m_meetingFilesBuild != cache.Build()) {
    m_meetingFiles.clear();
    m_meetingFilesBuild = cache.Build();
  }
  // A key only for parts that can name a file; the others find none anyway.
  const int yearNumber = year.size() == 4 && AllDigits(year) ? FieldInt(year, 1, 4) : -1;
  if (yearNumber < 0 || course < 1 || course > 10 || meeting < 1 || meeting > 99) return nullptr;
  // Course stays below 16 and meeting below 128, so keys cannot collide: 2024, course 5, meeting 3
  // with races gives (32389 * 128 + 3) * 2 + 1 = 8291591.
  const auto key =
      static_cast<uint32_t>(((yearNumber * 16 + course) * 128 + meeting) * 2 + (races ? 1 : 0));
  auto [found, added] = m_meetingFiles.try_emplace(key, nullptr);
  // A missing file stays in the map as nullptr, so it is looked up once per build too.
  if (added) found->second = FindMeetingFile(races, year, course, meeting);
  return found->second;
}

const CachedLineFile* CardSources::FindMeetingFile(bool races, std::string_view year, int course,
                                                   int meeting) const {
  auto name =
      MeetingFileName(context.DataDir, races ? StoreFile::ResultRaces : StoreFile::ResultRunners,
                      year, course, meeting);
  return name ? cache.File(WithDat(*name), LineSpansFileOf(context.DataDir, year)) : nullptr;
}

const CachedLineFile* CardSources::OtherFile(bool races, bool overseas, std::string_view year,
                                             std::string_view courseCode) const {
  StoreFile kind = overseas ? (races ? StoreFile::OverseasRaces : StoreFile::OverseasRunners)
                            : (races ? StoreFile::LocalRaces : StoreFile::LocalRunners);
  auto name = OtherFileName(context.DataDir, kind, year, courseCode);
  return name ? cache.File(WithDat(*name)) : nullptr;
}

std::optional<std::string_view> CardSources::PositionLine(std::string_view raceKey) const {
  const NameValueList& loaded = context.PositionIndex;
  // A loaded index is the whole answer: a race absent from it does not fall back to the file.
  if (!loaded.Empty()) {
    const std::optional<size_t> entry = loaded.IndexOfName(raceKey);
    if (!entry) return std::nullopt;
    return NameValueList::ValueOf(loaded[*entry]);
  }
  const PositionFileIndex* races = cache.Positions(PositionDataFile(context));
  return races ? races->Line(raceKey) : std::nullopt;
}

std::vector<std::string> CardSources::HorseRuns(std::string_view registrationNumber) const {
  auto pairName = HorseIndexName(context.DataDir, registrationNumber);
  if (!pairName) return {};
  auto& pair = m_horsePairs[pairName->string()];
  if (!pair) pair = std::make_unique<HorseIndexPair>(*pairName);
  if (!pair->HasDataFile()) return {};
  std::vector<std::string> codes = pair->Runs(registrationNumber.substr(4, 6));
  // Run codes start with the day serial, so text order is date order.
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace kv
