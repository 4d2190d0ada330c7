#include "reftimes/ReferenceLists.h"

#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "platform/MappedFile.h"
#include "position/PositionFile.h"
#include "position/PositionFileIndex.h"
#include "reftimes/DefaultFurlongTable.h"
#include "reftimes/RecordTimes.h"
#include "reftimes/TrackVariantTable.h"
#include "store/StoreWriter.h"

namespace kv {
namespace {

// Whether a load should run: a file that is there but cannot even be looked at counts as there,
// so that its load reports it instead of the list staying empty without a word.
bool IsThere(const std::filesystem::path& file) {
  const PathInfo info = Files().Info(file);
  return info.kind != PathKind::Missing || info.error != 0;
}

}  // namespace

std::filesystem::path RecordTimeFile(const ProgramContext& context) {
  return context.StorePath() / "record.dat";
}
std::filesystem::path FurlongStdFile(const ProgramContext& context) {
  return context.StorePath() / "Furlong.dat";
}
std::filesystem::path TrackVariantFile(const ProgramContext& context) {
  return context.StorePath() / "Dornet.dat";
}
std::filesystem::path PositionDataFile(const ProgramContext& context) {
  return context.StorePath() / "position.dat";
}

void LoadReferenceTimes(ProgramContext& context) {
  RecordTimes recTime(context);
  recTime.LoadRecordTimes(context.RecordTimeList, RecordTimeFile(context));
  recTime.LoadFurlongStd(context.FurlongStdList, FurlongStdFile(context));
  // Writing the table back is a writer's job: while another program writes the store, the lists
  // are right in memory and Furlong.dat catches up at a later start.
  if (context.FurlongStdList.Empty()) {
    context.FurlongStdList.Assign(DefaultFurlongTable());
    if (const auto writer = StoreWriterIfFree(context.DataDir, "start-up")) {
      recTime.SaveFurlongStd(FurlongStdFile(context), context.FurlongStdList);
    }
  }
  if (context.RecordTimeList.Count() > context.FurlongStdList.Count()) {
    if (const auto writer = StoreWriterIfFree(context.DataDir, "start-up")) {
      recTime.AddFurlongKeys(FurlongStdFile(context), context.RecordTimeList);
    }
  }
}

void LoadTrackVariantList(ProgramContext& context) {
  const auto file = TrackVariantFile(context);
  if (!IsThere(file)) return;
  TrackVariantTable(context).LoadTrackVariants(context.TrackVariantList, file);
}

void LoadPositionList(ProgramContext& context) {
  const auto file = PositionDataFile(context);
  if (!IsThere(file)) return;
  PositionFile().LoadPositionIndex(context.PositionIndex, file);
}

void CheckPositionData(const ProgramContext& context) {
  const auto file = PositionDataFile(context);
  if (!IsThere(file)) return;
  std::optional<MappedFile> mapped = MappedFile::Open(file);
  if (!mapped) {
    // Read as the load reads it, which says why the file cannot be read.
    if (const auto bytes = ReadFileBytes(file)) PositionFile::CountRecords(*bytes, file);
    return;
  }
  const PositionFileIndex races(std::move(*mapped), file);
  if (!races.IndexFileWanted()) return;
  // A failed write costs only the next reader's walk.
  try {
    if (const auto writer = StoreWriterIfFree(context.DataDir, "position index")) {
      races.WriteIndexFile();
    }
  } catch (const KvError&) {
  }
}

void LoadCardReferenceLists(ProgramContext& context) {
  LoadReferenceTimes(context);
  LoadTrackVariantList(context);
}

void LoadReferenceLists(ProgramContext& context) {
  LoadCardReferenceLists(context);
  LoadPositionList(context);
}

}  // namespace kv
