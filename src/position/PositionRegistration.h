#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/SettingsStore.h"

namespace kv {

// Registration of a position file that the user placed on disk (the manual mode of the
// "展開データ登録" menu). An addition ("LastPos.dat") adds its races that PositionIndex lacks and
// rewrites Data/position.dat from the index; a replacement ("Position.dat") takes the place of
// Data/position.dat and of PositionIndex. A candidate is registered only when its
// last-write date is later than the date in the LastPos setting; an older one is set aside in
// Data/P_DATA/OLD. Either way the candidate leaves its folder. The core opens no message box: the
// outcome carries the caution box's caption and text.

enum class PositionFileKind { Addition, Replacement };

struct PositionRegistration {
  enum class Result { Registered, OldFile, NoFile };
  Result result = Result::NoFile;
  std::string caption;  // UTF-8: "登録完了" or "注意！"
  std::string text;  // UTF-8: "登録しました", "古いファイルです" or "ファイルがありません"
  std::string lastPos;    // the candidate's date, yyyymmdd (empty for NoFile)
  size_t addedRaces = 0;  // races an addition appended to PositionIndex
};

// The menu command: UserDir/LastPos.dat is handled when it exists (an addition), otherwise
// UserDir/Position.dat (a replacement); only one file per call. Status texts go to `progress`
// ("マニュアルモード", "Position.dat の更新中", cleared at the end).
PositionRegistration RegisterPositions(ProgramContext& context, SettingsStore& settings,
                                       Progress& progress);

// Registers `candidate` as `kind`, with the same newer test, setting-aside and messages. A missing
// candidate gives NoFile. A damaged candidate throws KvError (see PositionFile::LoadPositions) and
// is left where it is, with nothing on disk changed. When registered, LastPos is written to
// `settings` (skipped when the key does not open) and context.HeaderLastPos follows it.
PositionRegistration RegisterPositionFile(ProgramContext& context, SettingsStore& settings,
                                          const std::filesystem::path& candidate,
                                          PositionFileKind kind, Progress& progress);

// The local calendar date of the file's last write as yyyymmdd; nullopt when it has none.
std::optional<std::string> FileDate(const std::filesystem::path& file);

// The newer test: true when `fileDate` is a strictly later day than `lastPos` (its first 8
// characters read as yyyymmdd). No stored LastPos, or one that is not a date, counts as older
// than any file, so the first registration of a fresh installation goes through.
bool IsNewerThanLastPos(const std::string& fileDate, const std::optional<std::string>& lastPos);

}  // namespace kv
