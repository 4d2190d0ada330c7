#include "reftimes/ReferenceLists.h"

#include "position/PositionUnit.h"
#include "reftimes/DefaultFurlongTable.h"
#include "reftimes/KijunTimeUnit.h"
#include "reftimes/RecTimeUnit.h"

namespace kv {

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
  TkvRecTime recTime(context);
  recTime.LoadRecordTimes(context.RecordTimeList, RecordTimeFile(context));
  recTime.LoadFurlongStd(context.FurlongStdList, FurlongStdFile(context));
  if (context.FurlongStdList.Empty()) {
    context.FurlongStdList.Assign(DefaultFurlongTable());
    recTime.SaveFurlongStd(FurlongStdFile(context), context.FurlongStdList);
  }
  if (context.RecordTimeList.Count() > context.FurlongStdList.Count()) {
    recTime.AddFurlongKeys(FurlongStdFile(context), context.RecordTimeList);
  }
}

void LoadTrackVariantList(ProgramContext& context) {
  const auto file = TrackVariantFile(context);
  if (!std::filesystem::exists(file)) return;
  TkvKijunTime(context).LoadTrackVariants(context.TrackVariantList, file);
}

void LoadPositionList(ProgramContext& context) {
  const auto file = PositionDataFile(context);
  if (!std::filesystem::exists(file)) return;
  TByn().LoadPositionIndex(context.PositionIndex, file);
}

void LoadReferenceLists(ProgramContext& context) {
  LoadReferenceTimes(context);
  LoadTrackVariantList(context);
  LoadPositionList(context);
}

}  // namespace kv
