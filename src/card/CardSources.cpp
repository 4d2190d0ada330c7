#include "card/CardSources.h"

#include <algorithm>

#include "reftimes/ReferenceLists.h"
#include "store/HorseIndex.h"
#include "store/StorePaths.h"

namespace kv {

CardSources::CardSources(const ProgramContext& context, CardReadCache& cache)
    : context(context), cache(cache) {}

CardSources::~CardSources() = default;

const CachedLineFile* CardSources::MeetingFile(bool races, std::string_view year, int course,
                                               int meeting) const {
  auto name =
      MeetingFileName(context.DataDir, races ? StoreFile::ResultRaces : StoreFile::ResultRunners,
                      year, course, meeting);
  return name ? cache.File(WithDat(*name)) : nullptr;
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
